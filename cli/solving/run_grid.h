// The grid of one run: the rows x columns the layout lies on and the nodes
// pinned to their cells, built once after the graph is read and handed to
// every library call of the run (search, exact search, model, start,
// columns), so that the library alone holds the rules of a grid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"
#include "input/graph_input.h"
#include "input/grid_text.h"
#include "input/pin_file.h"

namespace gridlp::cli {

// What the command line asked for: --grid (already parsed) and --fixed.
struct GridRequest {
    std::optional<GridChoice> grid;
    std::string fixedFile;  // "" for none
};

class RunGrid {
public:
    // The model's square grid for this many nodes, nothing pinned.
    static RunGrid squareFor(int nodeCount);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // The user chose the grid (--grid, --fixed or a QAPLIB file's own grid).
    bool chosen() const { return chosen_; }
    const std::vector<Pin>& pins() const { return pins_; }

    // The grid as the library takes it; null for the default square, so
    // that a run without a choice makes exactly the calls it always made.
    const gridlp_grid* library() const;
    // One flag per node, nonzero when it is pinned (Layout::pinned).
    std::vector<char> pinnedFlags(int nodeCount) const;

private:
    friend RunGrid makeRunGrid(const GridRequest&, const GraphInput&, const std::string&);
    int rows_ = 0;
    int columns_ = 0;
    bool chosen_ = false;
    std::vector<Pin> pins_;
    std::vector<int> fixedNodes_, fixedCells_;
    mutable gridlp_grid shape_{};
};

// The run's grid: --grid, else the grid a QAPLIB file implies, else the
// model's square; the pins of --fixed read against it. Throws InputError
// (exit 2) for a grid with fewer cells than the graph has nodes, naming both
// counts, and for the pin file's faults (input/pin_file.h). graphName names
// the graph in messages. A --grid other than a QAPLIB file's own grid is
// obeyed, with a note that the cost is then no longer half the QAP objective.
RunGrid makeRunGrid(const GridRequest& request, const GraphInput& graph, const std::string& graphName);

}  // namespace gridlp::cli
