// The layout as text: one line per grid row, the node names aligned in
// columns, "." for an empty cell.
#pragma once

#include <string>

#include "graph_input.h"
#include "solve/layout.h"

namespace gridlp::cli {

std::string layoutGrid(const Layout& layout, const GraphInput& graph);

// Shortest decimal text that reads back as value ("7", "2.5").
std::string numberText(double value);

}  // namespace gridlp::cli
