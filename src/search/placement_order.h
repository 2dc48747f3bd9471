// The order in which the exact search places the nodes, and the twins whose
// cells it keeps in increasing order.
#pragma once

#include <vector>

#include "search/sparse_graph.h"

namespace gridlp::search {

// First the node of the largest weighted degree, then again and again the
// unplaced node most heavily joined to the placed ones (ties: the larger
// weighted degree, then the smaller number). Placing joined nodes early
// makes the placed edges' cost, which is exact, grow fast.
std::vector<int> placementOrder(const SparseGraph& graph);

// For every node, the twin placed just before it in order, or -1. Twins have
// the same neighbours with the same weights (apart from each other), so
// swapping their cells changes no edge's length or weight: the cost stays.
// Any permutation of a set of pairwise twins is then a chain of such swaps,
// and some optimal layout has each set's cells increasing in placement
// order. The set of order[0] is left out: the grid's symmetries already fix
// where order[0] lies, and a swap could move it from there.
std::vector<int> earlierTwins(const SparseGraph& graph, const std::vector<int>& order);

}  // namespace gridlp::search
