// Legalisation: turns the continuous picture of each component into cells.
// A component's points, turned through an angle (and mirrored or not), are
// sorted by x into columns of equal height and by y within a column; the
// angle and column height that give the cheapest layout win. The components'
// rectangles are then packed onto the grid, largest first.
#pragma once

#include <vector>

#include "graph/grid_shape.h"
#include "search/laplacian_embedding.h"
#include "search/sparse_graph.h"
#include "search/stage_limits.h"

namespace gridlp::search {

// How much the angle sweep may take: its threads, and limits after which
// the angles not yet tried are left out.
struct SnapEffort {
    int threads = 1;
    StageLimits limits;
};

// The cell of every node on the grid, from the embedding of
// every component (components and points as spectralEmbedding gives them).
// A component without points (its embedding did not finish), and every
// component once the limits stop the sweep, is laid in its list's order
// (breadth-first) down and up columns of a square. Nodes whose rectangle
// does not fit go to the free cells nearest the grid's top-left corner.
// Without limits the layout does not depend on the thread count.
std::vector<int> snappedLayout(const SparseGraph& graph, GridShape grid,
                               const std::vector<std::vector<int>>& components,
                               const std::vector<std::vector<Point>>& points, const SnapEffort& effort);

}  // namespace gridlp::search
