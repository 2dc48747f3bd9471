#include "entry/grid_check.h"

#include <limits>
#include <map>

namespace gridlp {

namespace {

std::string text(int value) { return std::to_string(value); }

}  // namespace

std::string modelGridFrom(const gridlp_grid* given, int nodeCount, ModelGrid& grid) {
    grid = ModelGrid{};
    if (!given) return {};
    const int rows = given->rows, columns = given->columns;
    if (rows < 0 || columns < 0)
        return "the grid's rows and columns must not be negative (" + text(rows) + " x " + text(columns) + ")";
    if ((rows == 0) != (columns == 0))
        return "the grid needs both rows and columns, or neither (" + text(rows) + " x " + text(columns) + ")";
    // 0 x 0 with pins: the pins lie on the default square.
    const GridShape shape = rows > 0 ? GridShape{rows, columns} : GridShape::square(gridSideFor(nodeCount));
    if (shape.cellCount() > std::numeric_limits<int>::max())
        return "a " + text(rows) + " x " + text(columns) + " grid has more cells than the model can number";
    if (shape.cellCount() < nodeCount)
        return "a " + text(rows) + " x " + text(columns) + " grid has " + std::to_string(shape.cellCount()) +
               " cells, fewer than the " + text(nodeCount) + " nodes";
    if (given->fixedCount < 0) return "the number of pinned nodes is negative";
    if (given->fixedCount > 0 && (!given->fixedNodes || !given->fixedCells))
        return "pinned nodes given without their nodes or cells";
    if (rows > 0) grid.shape = shape;
    if (given->fixedCount == 0) return {};

    grid.pinnedCell.assign(static_cast<std::size_t>(nodeCount), -1);
    std::map<int, int> holder;  // cell -> its pinned node; a grid may be far larger than its pins
    for (int k = 0; k < given->fixedCount; ++k) {
        const int v = given->fixedNodes[k], cell = given->fixedCells[k];
        if (v < 0 || v >= nodeCount)
            return "pinned node " + text(v) + " is not a node of the graph (0 to " + text(nodeCount - 1) + ")";
        int& pin = grid.pinnedCell[static_cast<std::size_t>(v)];
        if (pin >= 0) return "node " + text(v) + " is pinned twice";
        if (cell < 0 || cell >= shape.cellCount())
            return "node " + text(v) + " is pinned to cell " + text(cell) + ", outside the " + text(shape.rows) +
                   " x " + text(shape.columns) + " grid";
        if (const auto other = holder.find(cell); other != holder.end())
            return "nodes " + text(other->second) + " and " + text(v) + " are both pinned to cell " + text(cell);
        holder.emplace(cell, v);
        pin = cell;
    }
    return {};
}

long long modelCellCount(const ModelGrid& grid, int nodeCount) {
    if (grid.shape.rows > 0) return grid.shape.cellCount();
    const long long side = gridSideFor(nodeCount);
    return side * side;
}

}  // namespace gridlp
