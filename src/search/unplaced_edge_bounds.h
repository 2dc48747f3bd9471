// Lower bounds on the edges among the nodes a branch and bound has not yet
// placed, for a placement order fixed in advance: one bound per depth,
// computed once, valid wherever those nodes end up.
#pragma once

#include <vector>

#include "graph/grid_shape.h"
#include "search/bound_limits.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

// Entry d bounds the cost of the edges among order[d], ..., order[n - 1]
// (the subgraph they induce) in every placement of them on distinct cells of
// the grid: layoutLowerBound of that subgraph, whose bounds hold
// on the whole grid and so on any subset of its cells. Entry n is 0. A stop
// by limits leaves weaker, still valid, entries.
std::vector<double> unplacedEdgeBounds(const SparseGraph& graph, const std::vector<int>& order, GridShape grid,
                                       const BoundLimits& limits);

}  // namespace gridlp::search
