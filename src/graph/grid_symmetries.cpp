/*
 * Works out where the grid's symmetries send a cell, which of them leave the pins in place, and
 * which cells stand for all others under them. The list of kept symmetries is meant to be passed
 * on to the choice of representatives.
 */
#include "graph/grid_symmetries.h"

#include <utility>

namespace gridlp {

int symmetryImage(int cell, int symmetry, GridShape shape) {
    int row = shape.rowOf(cell), column = shape.columnOf(cell);
    // The order matters: on a 3 x 3 grid symmetry 3 takes cell 2 at (0, 2) to (2, 0) and then to
    // cell 0, while mirroring first would end at cell 8.
    if (symmetry & 1) std::swap(row, column);
    if (symmetry & 2) row = shape.rows - 1 - row;
    if (symmetry & 4) column = shape.columns - 1 - column;
    return shape.cellAt(row, column);
}

// The identity passes every test, so the result is never empty. On a 3 x 3 grid a pin on the
// centre keeps all eight, a pin on cell 0 only 0 and 1.
std::vector<int> symmetriesKeepingPins(GridShape shape, const std::vector<int>& pinnedCell) {
    std::vector<int> kept;
    for (int symmetry = 0; symmetry < 8; ++symmetry) {
        if ((symmetry & 1) && !shape.isSquare()) continue;
        bool keepsPins = true;
        for (const int cell : pinnedCell)
            if (cell >= 0 && symmetryImage(cell, symmetry, shape) != cell) keepsPins = false;
        if (keepsPins) kept.push_back(symmetry);
    }
    return kept;
}

std::vector<int> orbitRepresentatives(GridShape shape, const std::vector<int>& symmetries, OrbitCell choice) {
    const auto before = [&](int a, int b) {
        if (choice == OrbitCell::Least) return a < b;
        const int columnA = shape.columnOf(a), columnB = shape.columnOf(b);
        return columnA != columnB ? columnA < columnB : shape.rowOf(a) < shape.rowOf(b);
    };
    std::vector<int> representatives;
    const int cells = static_cast<int>(shape.cellCount());
    for (int cell = 0; cell < cells; ++cell) {
        // A cell stays unless some image comes before it. On a 3 x 3 grid with all eight
        // symmetries Least gives 0, 1, 4 and LeastColumnThenRow 0, 3, 4.
        bool least = true;
        for (const int symmetry : symmetries)
            least = least && !before(symmetryImage(cell, symmetry, shape), cell);
        if (least) representatives.push_back(cell);
    }
    return representatives;
}

}  // namespace gridlp
