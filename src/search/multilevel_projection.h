// From one level of the multilevel layout to the next finer one: the grid of
// each level, the projection of a coarse layout onto the finer grid (each
// coarse cell to the block of fine cells below it), and the legalisation of
// points in the plane to one node per cell.
#pragma once

#include <vector>

#include "graph/grid_shape.h"
#include "search/laplacian_embedding.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

// The grid of a level of nodeCount nodes below a finest grid `finest` of
// finestNodes nodes: the same shape scaled by sqrt(nodeCount / finestNodes),
// grown until every node has a cell.
GridShape levelShape(GridShape finest, int finestNodes, int nodeCount);

// One node per cell from points: the points sorted by x fill the grid's
// columns left to right, each column's points sorted by y fill its rows top
// down, spread over the column's height when the grid has more cells than
// points. Order (x, then y, then node) alone decides, so that the result
// depends on the points only.
std::vector<int> legalisedLayout(const std::vector<Point>& points, GridShape shape);

// One node per cell from points that lie about one to a cell: the grid is
// cut in two across its longer side again and again, each half taking the
// points on its side as far as its cells hold them, so that crowded places
// push their overflow to the nearest room rather than node by node. The
// result depends on the points only. shape must have a cell for every point.
std::vector<int> bisectedLayout(const std::vector<Point>& points, GridShape shape);

// The points of the fine nodes from the coarse layout: each fine node at its
// coarse node's cell scaled onto the fine grid, moved within the cell's block
// towards the coarse cells of its other neighbours, so that the members of a
// pair part on the side their edges pull; a member with no neighbour outside
// its pair takes the first or second half of the block.
std::vector<Point> projectedPoints(const SparseGraph& fine, const std::vector<int>& parentOf,
                                   const std::vector<int>& coarseCells, GridShape coarse, GridShape fineShape);

// Points for the coarsest graph: the spectral embedding of each component,
// stretched to a box whose area follows the component's nodes, the boxes side
// by side along x. Components whose embedding limits stopped lie in
// breadth-first order instead.
std::vector<Point> componentPoints(const SparseGraph& graph, const StageLimits& limits);

}  // namespace gridlp::search
