// A layout on the grid: the cell of every node and the node of every
// cell, kept in step, with the cost of the layout and O(degree) move deltas.
#pragma once

#include <cstdlib>
#include <vector>

#include "graph/grid_shape.h"
#include "search/cell_occupancy.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

inline int cellDistance(GridShape grid, int a, int b) { return grid.distance(a, b); }

// Sum over the edges of weight times the grid distance of their cells.
double layoutCost(const SparseGraph& graph, GridShape grid, const std::vector<int>& cellOf);

class GridLayout {
public:
    GridLayout(const SparseGraph& graph, GridShape grid, const std::vector<int>& cellOf);

    const std::vector<int>& cells() const { return cellOf_; }
    int cellOf(int node) const { return cellOf_[node]; }
    int nodeAt(int cell) const { return nodeAt_.nodeAt(cell); }
    GridShape grid() const { return grid_; }

    // Change of the cost when node moves to cell, and the node there (if
    // any) moves to node's cell.
    double moveDelta(int node, int cell) const;
    void move(int node, int cell);

    // The cost contributed by node's edges at its cell, or at another cell.
    double starCost(int node) const { return starCostAt(node, cellOf_[node]); }
    double starCostAt(int node, int cell) const;

private:
    const SparseGraph& graph_;
    GridShape grid_;
    std::vector<int> cellOf_;
    CellOccupancy nodeAt_;
    // Row and column of every node's cell, kept beside cellOf_ so that a
    // distance needs no division.
    struct Place {
        int row, column;
    };
    std::vector<Place> placeOf_;

    Place placeOfCell(int cell) const { return {grid_.rowOf(cell), grid_.columnOf(cell)}; }
    static int distance(Place a, Place b) { return std::abs(a.row - b.row) + std::abs(a.column - b.column); }
};

}  // namespace gridlp::search
