// Automorphisms of the graph that fix the first nodes of a placement order:
// they map a layout to another of the same cost, so that the exact search
// needs only one layout of each orbit.
#pragma once

#include <vector>

#include "search/bound_limits.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

// Entry k lists nodes u other than order[k] for which an automorphism of the
// weighted graph (a node permutation keeping every pair's weight) fixes
// order[0], ..., order[k-1] and maps order[k] to u. Each search for one is
// cut off after a budget of steps, and a node whose search ran out is left
// out: the lists hold only proven images, which is all their use needs.
// Entry 0 is the orbit of order[0] without it. A stop by limits leaves the
// later entries empty.
std::vector<std::vector<int>> stabiliserImages(const SparseGraph& graph, const std::vector<int>& order,
                                               const BoundLimits& limits);

}  // namespace gridlp::search
