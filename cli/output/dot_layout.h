// The graph in Graphviz DOT with every node pinned at its cell, so that
// `neato -n2 -Tpng` draws the layout with Graphviz's own styling.
#pragma once

#include <string>

#include "input/graph_input.h"
#include "solving/layout.h"

namespace gridlp::cli {

// Distance between neighbouring cells, in points.
inline constexpr int kDotCell = 96;

// pos="x,y!" with x = column * kDotCell and y = (side - 1 - row) * kDotCell:
// DOT's y axis points up, the grid's rows go down.
std::string layoutDot(const Layout& layout, const GraphInput& graph, double cost);

}  // namespace gridlp::cli
