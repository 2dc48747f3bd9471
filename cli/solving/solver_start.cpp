/*
 * Writes one layout as start text in two forms. A single walk over the model derives the name and
 * value of each column from the cells and hands them to a callback, which appends a line in its
 * own form; names, values and order therefore agree between the two.
 */
#include "solving/solver_start.h"

#include <cstdlib>
#include <functional>

#include "common/number_text.h"

namespace gridlp::cli {

namespace {

// Calls put(name, value) for every column with a nonzero value.
void forEachNonzeroColumn(const ModelStart& start, const std::function<void(const std::string&, int)>& put) {
    // Cells are numbered row by row: with 3 columns, cell 7 is row 7 / 3 = 2 and column 7 % 3 = 1.
    const int side = start.columns;
    for (std::size_t v = 0; v < start.modelCells.size(); ++v) {
        const int cell = start.modelCells[v];
        put("x_" + std::to_string(v) + "_" + std::to_string(cell / side) + "_" + std::to_string(cell % side), 1);
    }
    for (int i = 0; i < start.realNodes; ++i)
        for (int j = i + 1; j < start.realNodes; ++j) {
            // With 3 columns, cells 1 and 6 lie at (0, 1) and (2, 0), so the distance is 2 + 1 =
            // 3.
            const int a = start.modelCells[static_cast<std::size_t>(i)];
            const int b = start.modelCells[static_cast<std::size_t>(j)];
            put("d_" + std::to_string(i) + "_" + std::to_string(j),
                std::abs(a / side - b / side) + std::abs(a % side - b % side));
        }
}

}  // namespace

std::string highsStartText(const ModelStart& start) {
    std::string text;
    forEachNonzeroColumn(start, [&](const std::string& name, int value) {
        text += name;
        text += ' ';
        text += std::to_string(value);
        text += '\n';
    });
    return text;
}

std::string cbcStartText(const ModelStart& start, double cost) {
    std::string text = "Optimal - objective value " + numberText(cost) + "\n";
    int index = 0;
    forEachNonzeroColumn(start, [&](const std::string& name, int value) {
        // The index merely counts the lines written; it is not the column's position in the model.
        text += std::to_string(index++) + " " + name + " " + std::to_string(value) + " 0\n";
    });
    return text;
}

}  // namespace gridlp::cli
