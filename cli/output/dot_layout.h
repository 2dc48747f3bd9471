// The graph in Graphviz DOT with every node fixed at its cell ("!" in its
// pos, which neato reads as pin=true), so that `neato -n2 -Tpng` draws the
// layout with Graphviz's own styling. Edge pen widths run from
// kDotThinnest for the lightest weight to kDotThickest for the heaviest
// (all kDotThinnest when every weight is the same); the nodes the user
// pinned to their cells have a thick red border.
#pragma once

#include <string>

#include "input/graph_input.h"
#include "solving/layout.h"

namespace gridlp::cli {

// Distance between neighbouring cells, in points.
inline constexpr int kDotCell = 96;
inline constexpr double kDotThinnest = 1.0;
inline constexpr double kDotThickest = 5.0;

// pos="x,y!" with x = column * kDotCell and y = (rows - 1 - row) * kDotCell:
// DOT's y axis points up, the grid's rows go down.
std::string layoutDot(const Layout& layout, const GraphInput& graph, double cost);

}  // namespace gridlp::cli
