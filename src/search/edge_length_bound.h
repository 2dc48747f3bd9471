// A lower bound for sparse graphs from a linear program over edge lengths,
// in the spirit of the LP bounds for the minimum linear arrangement (Caprara,
// Letchford and Salazar): the local structures of the graph (stars, small
// cliques, short odd cycles) each force their edges to be longer than one
// step in all, and the LP lets them share an edge's weight instead of taking
// the largest of separate bounds.
#pragma once

#include "graph/grid_shape.h"
#include "search/bound_limits.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

// A lower bound on the cost of every layout of the graph on the rows x columns
// grid (which must have a cell for every node). Stopped by limits, it returns
// the best value reached, at least the total weight once begun. Not rounded:
// with whole weights the caller may round it up.
double edgeLengthBound(const SparseGraph& graph, GridShape grid, const BoundLimits& limits);

}  // namespace gridlp::search
