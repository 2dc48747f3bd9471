// The graph the layout search works on: adjacency in compressed rows (one
// slice of neighbours and weights per node), so that memory stays linear in
// nodes plus edges and a node's edges are one contiguous run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "graph/weight_levels.h"

namespace gridlp::search {

// Pairs lighter than the model's least edge weight make no edge, as in the
// model.
using gridlp::kLeastEdgeWeight;

struct SparseGraph {
    int nodeCount = 0;
    std::vector<long long> first;     // nodeCount + 1 offsets into neighbours
    std::vector<int> neighbours;      // both directions of every edge
    std::vector<double> weights;      // weight of neighbours[k]'s edge
    long long edgeCount = 0;          // undirected edges
    double totalWeight = 0.0;         // sum of the edge weights

    int degree(int node) const { return static_cast<int>(first[node + 1] - first[node]); }
};

// Thrown by the builders on input the search cannot take; the message says why.
struct GraphInputError {
    std::string message;
};

// The edges of the pairs i < j of an n x n matrix with weight >= 0.5.
// Throws GraphInputError on a NaN or infinite weight among them.
SparseGraph graphFromMatrix(const double* weights, int rowStride, int nodeCount);

// The edges of a list: weights of the same pair add up first, and the pair is
// an edge when the sum is >= 0.5; self-loops are ignored. Throws
// GraphInputError on a node outside 0..nodeCount-1 or a weight that is not finite.
SparseGraph graphFromEdges(int nodeCount, long long edgeCount, const int* from, const int* to,
                           const double* weight);

}  // namespace gridlp::search
