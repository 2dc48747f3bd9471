// A continuous picture of a graph: every node gets a point in the plane from
// the Laplacian's second and third eigenvectors, so that heavily joined nodes
// lie close together.
#pragma once

#include <vector>

#include "search/sparse_graph.h"

namespace gridlp::search {

struct Point {
    double x, y;
};

// The points of the nodes listed (one connected component of graph), in the
// order listed. Components too small or too regular for the eigensolver get
// a line in breadth-first order. Throws std::bad_alloc when out of memory.
std::vector<Point> spectralEmbedding(const SparseGraph& graph, const std::vector<int>& component);

// The connected components, largest first, each in breadth-first order.
std::vector<std::vector<int>> connectedComponents(const SparseGraph& graph);

}  // namespace gridlp::search
