/*
 * Prices a whole layout in one pass over the edges, and keeps a layout current while nodes swap
 * cells. moveDelta prices a swap from the current state and move applies it without returning a
 * cost, so a caller tracking a total must take the delta first. cellOf_, placeOf_ and nodeAt_
 * describe one layout and have to change together.
 */
#include "search/grid_layout.h"

namespace gridlp::search {

double layoutCost(const SparseGraph& graph, GridShape grid, const std::vector<int>& cellOf) {
    double cost = 0.0;
    for (int node = 0; node < graph.nodeCount; ++node)
        for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k) {
            const int other = graph.neighbours[k];
            // An edge is listed under both its ends; this test counts it once.
            if (other > node) cost += graph.weights[k] * cellDistance(grid, cellOf[node], cellOf[other]);
        }
    return cost;
}

// The graph is held by reference and must outlive this object; cellOf is copied.
GridLayout::GridLayout(const SparseGraph& graph, GridShape grid, const std::vector<int>& cellOf)
    : graph_(graph), grid_(grid), cellOf_(cellOf), nodeAt_(grid.cellCount(), graph.nodeCount) {
    placeOf_.resize(cellOf_.size());
    for (int node = 0; node < graph.nodeCount; ++node) {
        nodeAt_.set(cellOf_[node], node);
        placeOf_[node] = placeOfCell(cellOf_[node]);
    }
}

// Only node is imagined at cell: a neighbour already there counts as distance 0, so for an
// occupied cell use moveDelta.
double GridLayout::starCostAt(int node, int cell) const {
    const Place at = placeOfCell(cell);
    double cost = 0.0;
    for (long long k = graph_.first[node]; k < graph_.first[node + 1]; ++k)
        cost += graph_.weights[k] * distance(at, placeOf_[graph_.neighbours[k]]);
    return cost;
}

double GridLayout::moveDelta(int node, int cell) const {
    const int from = cellOf_[node];
    if (cell == from) return 0.0;
    const int other = nodeAt_.nodeAt(cell);
    const Place source = placeOf_[node], target = placeOfCell(cell);
    double delta = 0.0;
    // The edge between the two swapped nodes keeps its length: skip it on
    // both sides.
    for (long long k = graph_.first[node]; k < graph_.first[node + 1]; ++k) {
        const int u = graph_.neighbours[k];
        // With distance 3 and weight w, each loop would otherwise wrongly add w * (0 - 3).
        if (u == other) continue;
        const Place at = placeOf_[u];
        delta += graph_.weights[k] * (distance(target, at) - distance(source, at));
    }
    if (other != kEmptyCell)
        for (long long k = graph_.first[other]; k < graph_.first[other + 1]; ++k) {
            const int u = graph_.neighbours[k];
            if (u == node) continue;
            const Place at = placeOf_[u];
            delta += graph_.weights[k] * (distance(source, at) - distance(target, at));
        }
    return delta;
}

void GridLayout::move(int node, int cell) {
    const int from = cellOf_[node];
    // Read before the next line overwrites it; kEmptyCell then marks the vacated cell empty.
    const int other = nodeAt_.nodeAt(cell);
    nodeAt_.set(cell, node);
    cellOf_[node] = cell;
    placeOf_[node] = placeOfCell(cell);
    nodeAt_.set(from, other);
    if (other != kEmptyCell) {
        cellOf_[other] = from;
        placeOf_[other] = placeOfCell(from);
    }
}

}  // namespace gridlp::search
