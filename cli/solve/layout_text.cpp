/*
 * Renders a layout as aligned text and formats numbers in their shortest exact form. The grid is
 * built by first placing a pointer to each name in its cell and then writing the cells row by row,
 * padded to the longest name.
 */
#include "solve/layout_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace gridlp::cli {

std::string numberText(double value) {
    if (value == 0.0) return "0";  // no "-0"
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no terminating zero; the end comes from written.ptr.
    return std::string(digits, written.ptr);
}

std::string layoutGrid(const Layout& layout, const GraphInput& graph) {
    const int side = layout.gridSide;
    std::vector<const std::string*> occupant(static_cast<std::size_t>(side) * side, nullptr);
    static const std::string empty = ".";
    std::size_t width = empty.size();
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        const Cell& cell = layout.cells[v];
        // Row by row: with side 3, row 1 and column 2 give index 5.
        occupant[static_cast<std::size_t>(cell.row) * side + cell.column] = &graph.names[v];
        width = std::max(width, graph.names[v].size());
    }
    std::string text;
    for (int r = 0; r < side; ++r) {
        std::string line;
        for (int c = 0; c < side; ++c) {
            const std::string* name = occupant[static_cast<std::size_t>(r) * side + c];
            if (c > 0) line += "  ";
            const std::string& shown = name ? *name : empty;
            line += shown;
            line.append(width - shown.size(), ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace gridlp::cli
