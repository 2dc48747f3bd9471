// The grid a layout lies on: rows x columns cells, numbered row-major
// (row * columns + column), with the grid (Manhattan) distance between cells.
// A square grid of side s is GridShape::square(s), whose numbering is the
// model's row * iMax + column.
#pragma once

#include <cstdlib>

namespace gridlp {

struct GridShape {
    int rows = 0;
    int columns = 0;

    static constexpr GridShape square(int side) { return {side, side}; }

    constexpr bool isSquare() const { return rows == columns; }
    constexpr long long cellCount() const { return static_cast<long long>(rows) * columns; }
    constexpr int rowOf(int cell) const { return cell / columns; }
    constexpr int columnOf(int cell) const { return cell % columns; }
    constexpr int cellAt(int row, int column) const { return row * columns + column; }
    int distance(int a, int b) const {
        return std::abs(rowOf(a) - rowOf(b)) + std::abs(columnOf(a) - columnOf(b));
    }
    // The longest distance on the grid, between opposite corners.
    constexpr int diameter() const { return rows + columns - 2; }

    friend constexpr bool operator==(GridShape, GridShape) = default;
};

}  // namespace gridlp
