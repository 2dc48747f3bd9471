// The rows of the edge-length LP: lower bounds on sums of edge lengths that
// every layout on the grid meets. Each row says
//     sum over its edges e of len_e >= |row| + excess
// and lives here with its reason; the bound packs them against the weights.
#pragma once

#include <vector>

#include "graph/grid_shape.h"
#include "search/bound_limits.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

// The graph's undirected edges numbered 0..count-1, with each node's
// neighbours sorted and tagged with the edge that joins them.
struct EdgeIndex {
    std::vector<double> weight;     // per edge
    std::vector<long long> first;   // nodeCount + 1 offsets into neighbour / edge
    std::vector<int> neighbour;     // ascending within a node
    std::vector<int> edge;          // edge of neighbour[k]
    int count() const { return static_cast<int>(weight.size()); }
    int degreeOf(int node) const { return static_cast<int>(first[node + 1] - first[node]); }
    // The edge joining a and b, -1 when there is none.
    int edgeBetween(int a, int b) const;
};

EdgeIndex indexEdges(const SparseGraph& graph);

// Rows of fixed edge sets: cliques and short odd cycles.
struct LengthRows {
    std::vector<long long> first{0};  // row r's edges: edges[first[r] .. first[r + 1])
    std::vector<int> edges;
    std::vector<double> excess;       // right-hand side less the row's edge count
    int count() const { return static_cast<int>(excess.size()); }
    void add(const std::vector<int>& rowEdges, double rowExcess);
};

// How many rows of each family to look for; each cap keeps the generation
// linear in the graph and the packing's work per round bounded.
struct RowCaps {
    long long cliqueRows = 0;       // triangles, K4s and K5s together
    int longestOddCycle = 0;        // edges of the longest odd cycle kept (>= 5)
    int oddCyclesPerNode = 0;       // cycles whose breadth-first root is one node
    long long visitsPerNode = 0;    // adjacency entries one breadth-first search may read
    long long oddCycleRows = 0;
};

// Triangles, K4s and K5s: s nodes on distinct cells have pairwise distances
// summing to at least 4, 8 and 16 (a bent path of three cells; a 2 x 2
// block; a plus or a 2 x 2 block and one cell beside it). A triangle is
// also the shortest odd cycle. These sums are those of the unbounded grid,
// so they hold on every rectangle within it, if less tight on a thin one
// (four nodes in one row sum to 10, not 8).
void addCliqueRows(const EdgeIndex& index, const RowCaps& caps, const BoundLimits& limits, LengthRows& rows);

// Odd cycles of 5 or more edges, each closed by an edge between two
// branches of a breadth-first tree at the same depth. The grid is
// bipartite: around a cycle of the layout the row and column steps sum to
// zero, so its lengths add up to an even number, at least one more than an
// odd cycle's edge count.
void addOddCycleRows(const EdgeIndex& index, const RowCaps& caps, const BoundLimits& limits, LengthRows& rows);

// Entry k: how much the k shortest of a node's edges must exceed k in all.
// Its k neighbours sit on k distinct cells other than its own, so their
// distances add up to at least those of the k nearest cells; the grid's most
// central cell has the most cells within every distance, so its k nearest
// are the least anywhere (1, 1, 1, 1, 2, ... on a large grid; on a
// rectangle its middle cell, as for the stars of lower_bound.cpp). Entry 0 is 0.
std::vector<double> starExcess(GridShape grid, int largestDegree);

}  // namespace gridlp::search
