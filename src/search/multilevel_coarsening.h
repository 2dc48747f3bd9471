// Coarsening for the multilevel layout: heavy-edge matching, as METIS and
// KaHIP coarsen, merges pairs of joined nodes into one node of a smaller
// graph, level after level, until the graph is small enough to lay out whole.
#pragma once

#include <cstdint>
#include <vector>

#include "search/sparse_graph.h"
#include "search/stage_limits.h"

namespace gridlp::search {

struct CoarseLevel {
    SparseGraph graph;             // edges between merged nodes add up; edges inside one vanish
    std::vector<int> parentOf;     // parentOf[fine node]: its node in graph
    std::vector<int> sizeOf;       // sizeOf[coarse node]: the original nodes it holds
};

// One level of matching on fine, whose nodes hold sizeOf original nodes each.
// Nodes are visited in an order drawn from seed; each unmatched node takes the
// unmatched neighbour of best rating weight / (size x size), so that light
// pairs merge first and the coarse nodes stay near one size; nodes no pair
// would keep under maxSize stay alone. Isolated nodes pair up among themselves.
CoarseLevel matchHeavyEdges(const SparseGraph& fine, const std::vector<int>& sizeOf, int maxSize,
                            std::uint64_t seed);

// The levels from the graph down: levels[0] coarsens graph, levels[k+1]
// coarsens levels[k].graph. Stops when a level has at most leastNodes nodes,
// when a matching shrinks the graph by too little, or when limits ask.
std::vector<CoarseLevel> coarsenGraph(const SparseGraph& graph, int leastNodes, std::uint64_t seed,
                                      const StageLimits& limits);

}  // namespace gridlp::search
