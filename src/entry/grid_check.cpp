/*
 * Validates a grid's shape and pins and turns them into a ModelGrid, returning a message on
 * failure and an empty string on success. modelGridFrom passes the default square to checkGrid as
 * fallback, and checkGrid has checkGridHolds accept the shape before it reads a pin. After a
 * failed pin, grid is left partly filled, so use it only when the result is empty.
 */
#include "entry/grid_check.h"

#include <map>

namespace gridlp {

namespace {

std::string text(long long value) { return std::to_string(value); }

}  // namespace

std::string gridText(GridShape shape) { return text(shape.rows) + " x " + text(shape.columns); }

std::string checkGridHolds(GridShape shape, int nodeCount, CellNumbering numbering) {
    if (shape.cellCount() > numbering.largestCellCount)
        return "a " + gridText(shape) + " grid has more cells than " + numbering.numberedBy + " can number";
    // Equality passes: a 3 x 3 grid holds 9 nodes but not 10.
    if (shape.cellCount() < nodeCount)
        return "a " + gridText(shape) + " grid has " + text(shape.cellCount()) + " cells, fewer than the " +
               text(nodeCount) + " nodes";
    return {};
}

std::string checkGrid(const gridlp_grid& given, GridShape fallback, int nodeCount, CellNumbering numbering,
                      ModelGrid& grid) {
    grid = ModelGrid{};
    const GridShape asked{given.rows, given.columns};
    if (asked.rows < 0 || asked.columns < 0)
        return "the grid's rows and columns must not be negative (" + gridText(asked) + ")";
    // 0 x 5 is refused here, while 0 x 0 goes on to take the fallback, so testing rows alone is
    // enough below.
    if ((asked.rows == 0) != (asked.columns == 0))
        return "the grid needs both rows and columns, or neither (" + gridText(asked) + ")";
    const GridShape shape = asked.rows > 0 ? asked : fallback;
    if (std::string problem = checkGridHolds(shape, nodeCount, numbering); !problem.empty()) return problem;
    if (given.fixedCount < 0) return "the number of pinned nodes is negative";
    if (given.fixedCount > 0 && (!given.fixedNodes || !given.fixedCells))
        return "pinned nodes are counted but their nodes or cells are not given";
    grid.shape = shape;
    if (given.fixedCount == 0) return {};

    grid.pinnedCell.assign(static_cast<std::size_t>(nodeCount), -1);
    std::map<int, int> holder;  // cell -> its pinned node; a grid may be far larger than its pins
    for (int k = 0; k < given.fixedCount; ++k) {
        const int v = given.fixedNodes[k], cell = given.fixedCells[k];
        if (v < 0 || v >= nodeCount)
            return "pinned node " + text(v) + " is not a node of the graph (0 to " + text(nodeCount - 1LL) + ")";
        // v indexes the vector, so its range check must come first. pin is a reference, and the
        // assignment at the loop's end stores the cell in grid.
        int& pin = grid.pinnedCell[static_cast<std::size_t>(v)];
        if (pin >= 0) return "node " + text(v) + " is pinned twice";
        if (cell < 0 || cell >= shape.cellCount())
            return "node " + text(v) + " is pinned to cell " + text(cell) + ", outside the " + gridText(shape) +
                   " grid";
        // With nodes 2, 5 and cells 7, 7, the first pass records 7 -> 2 and the second finds it,
        // naming nodes 2 and 5.
        if (const auto other = holder.find(cell); other != holder.end())
            return "nodes " + text(other->second) + " and " + text(v) + " are both pinned to cell " + text(cell);
        holder.emplace(cell, v);
        pin = cell;
    }
    return {};
}

std::string modelGridFrom(const gridlp_grid* given, int nodeCount, ModelGrid& grid) {
    grid = ModelGrid{};
    if (!given) return {};
    const GridShape square = GridShape::square(gridSideFor(nodeCount));
    std::string problem = checkGrid(*given, square, nodeCount, kModelNumbering, grid);
    // The default square stays an empty shape, as a run without a grid has it.
    if (given->rows == 0) grid.shape = GridShape{};
    return problem;
}

long long modelCellCount(const ModelGrid& grid, int nodeCount) { return gridShapeFor(grid, nodeCount).cellCount(); }

}  // namespace gridlp
