/*
 * Builds each mapping as a table from cell to image cell, then filters these tables down to those
 * that fix the pinned cells, and finally uses the survivors to mark one representative cell per
 * orbit.
 */
#include "search/grid_symmetries.h"

#include <utility>

#include "search/cell_occupancy.h"

namespace gridlp::search {

std::vector<std::vector<int>> gridSymmetries(GridShape grid) {
    const int rows = grid.rows, columns = grid.columns;
    // (row, column) -> image; the transposing four exist on the square only.
    const int kinds = grid.isSquare() ? 8 : 4;
    std::vector<std::vector<int>> symmetries(static_cast<std::size_t>(kinds));
    for (int kind = 0; kind < kinds; ++kind) {
        std::vector<int>& image = symmetries[static_cast<std::size_t>(kind)];
        image.resize(static_cast<std::size_t>(grid.cellCount()));
        for (int cell = 0; cell < grid.cellCount(); ++cell) {
            int row = grid.rowOf(cell), column = grid.columnOf(cell);
            if (kind & 1) row = rows - 1 - row;
            if (kind & 2) column = columns - 1 - column;
            // The swap comes after the mirrors, which need the unswapped row and column. On a 3 x
            // 3 grid, kind 5 takes (0, 1) to (2, 1) and then to (1, 2).
            if (kind & 4) std::swap(row, column);
            image[static_cast<std::size_t>(cell)] = grid.cellAt(row, column);
        }
    }
    return symmetries;
}

std::vector<std::vector<int>> symmetriesKeepingPins(GridShape grid, const std::vector<int>& pinnedCell) {
    std::vector<std::vector<int>> kept;
    for (std::vector<int>& symmetry : gridSymmetries(grid)) {
        bool keeps = true;
        for (const int cell : pinnedCell)
            if (cell != kEmptyCell && symmetry[static_cast<std::size_t>(cell)] != cell) keeps = false;
        // The identity passes for any pins, so the result is not empty.
        if (keeps) kept.push_back(std::move(symmetry));
    }
    return kept;
}

std::vector<char> leastCellsOfOrbits(GridShape grid, const std::vector<std::vector<int>>& symmetries) {
    // One look at each image is enough because the symmetries form a group: every cell of an orbit
    // is a direct image of every other.
    std::vector<char> least(static_cast<std::size_t>(grid.cellCount()), 1);
    for (int cell = 0; cell < grid.cellCount(); ++cell)
        for (const std::vector<int>& symmetry : symmetries)
            if (symmetry[static_cast<std::size_t>(cell)] < cell) least[static_cast<std::size_t>(cell)] = 0;
    return least;
}

}  // namespace gridlp::search
