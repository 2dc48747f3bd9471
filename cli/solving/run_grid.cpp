/*
 * Settles the grid of a run and the nodes pinned on it, and hands both to the library as a C
 * struct. Dimensions come from the request first, then from the graph's own grid, else from the
 * default square. The chosen_ flag records whether the library must be told: without it library()
 * returns null.
 */
#include "solving/run_grid.h"

#include <cstdio>

#include "input/input_text.h"
#include "input/text_check.h"

namespace gridlp::cli {

namespace {

std::string shapeText(int rows, int columns) { return std::to_string(rows) + " x " + std::to_string(columns); }

}  // namespace

RunGrid RunGrid::squareFor(int nodeCount) {
    RunGrid grid;
    grid.rows_ = grid.columns_ = gridlp_grid_side(nodeCount);
    return grid;
}

// Refills shape_ on every call, so a copied RunGrid points at its own vectors and not at those of
// its source. The result points into this object and is valid only while it lives unchanged.
const gridlp_grid* RunGrid::library() const {
    if (!chosen_) return nullptr;
    shape_.rows = rows_;
    shape_.columns = columns_;
    shape_.fixedCount = static_cast<int>(fixedNodes_.size());
    shape_.fixedNodes = fixedNodes_.empty() ? nullptr : fixedNodes_.data();
    shape_.fixedCells = fixedCells_.empty() ? nullptr : fixedCells_.data();
    return &shape_;
}

// An empty result means no pins, as Layout::isPinned reads it. Every pinned node must be below
// nodeCount.
std::vector<char> RunGrid::pinnedFlags(int nodeCount) const {
    if (pins_.empty()) return {};
    std::vector<char> flags(static_cast<std::size_t>(nodeCount), 0);
    for (const Pin& pin : pins_) flags[static_cast<std::size_t>(pin.node)] = 1;
    return flags;
}

RunGrid makeRunGrid(const GridRequest& request, const GraphInput& graph, const std::string& graphName) {
    RunGrid grid = RunGrid::squareFor(graph.n);
    const bool implied = graph.gridRows > 0;
    if (request.grid) {
        grid.rows_ = request.grid->rows;
        grid.columns_ = request.grid->columns;
        grid.chosen_ = true;
        if (implied && (grid.rows_ != graph.gridRows || grid.columns_ != graph.gridColumns))
            std::fprintf(stderr,
                         "gridlp: note: --grid %s replaces the %s grid of the QAPLIB instance; the cost is then no "
                         "longer half its QAP objective\n",
                         shapeText(grid.rows_, grid.columns_).c_str(),
                         shapeText(graph.gridRows, graph.gridColumns).c_str());
    } else if (implied) {
        grid.rows_ = graph.gridRows;
        grid.columns_ = graph.gridColumns;
        grid.chosen_ = true;
    }
    // Widened before multiplying, as 100000 x 100000 overflows an int.
    const long long cells = static_cast<long long>(grid.rows_) * grid.columns_;
    if (cells < graph.n)
        throw InputError("--grid " + shapeText(grid.rows_, grid.columns_) + " has " + std::to_string(cells) +
                         (cells == 1 ? " cell" : " cells") + ", fewer than the " + std::to_string(graph.n) +
                         " nodes of " + graphName + "; a layout needs a cell for every node");
    // Pins are read only once the dimensions are final, because their cell numbers depend on the
    // column count.
    if (!request.fixedFile.empty()) {
        InputSource source = readInputText(request.fixedFile);
        dropByteOrderMark(source);
        refuseIfNotText(source);
        grid.pins_ = readPins(source, graph, grid.rows_, grid.columns_);
        // Pins on the default square must reach the library too, so they also count as a choice.
        grid.chosen_ = true;
        for (const Pin& pin : grid.pins_) {
            grid.fixedNodes_.push_back(pin.node);
            // Cells are numbered row by row: row 2, column 3 on 5 columns is cell 13.
            grid.fixedCells_.push_back(pin.row * grid.columns_ + pin.column);
        }
    }
    return grid;
}

}  // namespace gridlp::cli
