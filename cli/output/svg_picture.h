// The layout as a plain SVG picture: the grid, each node as a labelled box
// in its cell, each edge as a line whose width follows its weight (bowed
// around the boxes it would pass under), and the cost in a caption.
#pragma once

#include <string>

#include "input/graph_input.h"
#include "solving/layout.h"

namespace gridlp::cli {

// Cell size in SVG user units; the picture is side * kSvgCell plus margins.
inline constexpr int kSvgCell = 90;

std::string layoutSvg(const Layout& layout, const GraphInput& graph, double cost);

}  // namespace gridlp::cli
