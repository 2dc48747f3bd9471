// A continuous picture of a graph: every node gets a point in the plane from
// the Laplacian's second and third eigenvectors, so that heavily joined nodes
// lie close together.
#pragma once

#include <optional>
#include <vector>

#include "search/sparse_graph.h"
#include "search/stage_limits.h"

namespace gridlp::search {

struct Point {
    double x, y;
};

// The points of the nodes listed (one connected component of graph), in the
// order listed; position[node] is node's index in its component's list.
// Components too small or too regular for the eigensolver get a line in
// breadth-first order. Nothing when limits stopped the eigensolver first.
// Throws std::bad_alloc when out of memory.
std::optional<std::vector<Point>> spectralEmbedding(const SparseGraph& graph, const std::vector<int>& component,
                                                    const std::vector<int>& position, const StageLimits& limits);

// position[node]: the index of node in its component's list.
std::vector<int> positionsInComponents(int nodeCount, const std::vector<std::vector<int>>& components);

// The connected components, largest first, each in breadth-first order.
std::vector<std::vector<int>> connectedComponents(const SparseGraph& graph);

}  // namespace gridlp::search
