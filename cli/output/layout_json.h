// The layout as JSON, for scripts and other languages: every node's name,
// row and column, with the cost, the best bound known, the gap, the status,
// the solver and the grid side.
#pragma once

#include <optional>
#include <string>

#include "input/graph_input.h"
#include "solving/layout.h"

namespace gridlp::cli {

// What is known of a layout besides its cells.
struct LayoutFacts {
    double cost = 0.0;
    std::optional<double> bound;  // best lower bound known on any layout's cost
    std::string status;           // "optimal", "feasible", ...
    bool optimal = false;         // proven: the bound meets the cost
    std::string solver;           // what found the layout
    std::string boundMethod;      // what gave the bound: a bound's name, "exact search" or the solver's name
    bool gridChosen = false;      // the user chose the grid (--grid, --fixed, a QAPLIB file)
};

// {"gridSide": 4, "cost": 32, "bound": 30, "gap": 6.25, "status": "feasible", "optimal": false,
//  "solver": "...", "boundMethod": "...", "nodes": [{"name": "well", "row": 0, "column": 2}, ...]}
// bound and gap are null when no bound is known; gap is in percent of the cost.
// On a grid the user chose, "gridRows" and "gridColumns" follow (gridSide
// only when it is square) and pinned nodes carry "pinned": true; without a
// choice the text is as it always was.
std::string layoutJson(const Layout& layout, const GraphInput& graph, const LayoutFacts& facts);

// A JSON string literal of text: quotes, backslashes and control characters
// escaped, bytes that are no UTF-8 as U+FFFD, everything else as it is.
std::string jsonString(const std::string& text);

}  // namespace gridlp::cli
