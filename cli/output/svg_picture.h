// The layout as a plain SVG picture: the grid, each node as a labelled box
// in its cell, each edge as a line whose width follows its weight (bowed
// around the boxes it would pass under), and the cost in a caption.
//
// It stays readable as the graph grows: up to kSvgFullEdges nodes edges run
// from 1.5 to 8 units wide, beyond that from 0.75 to 3; up to
// kSvgLabelledNodes nodes each box shows its name (at least kSvgMinFontSize
// units high, cut to the box with "…"), beyond that only small boxes are
// drawn. Every node's full name is in its <title>, which browsers show as a
// tooltip. The work is about linear in nodes + edges.
#pragma once

#include <string>

#include "input/graph_input.h"
#include "output/picture_options.h"
#include "solving/layout.h"

namespace gridlp::cli {

// Cell size in SVG user units; the picture is the drawn cells times kSvgCell
// plus margins.
inline constexpr int kSvgCell = 90;
inline constexpr double kSvgMinFontSize = 11;
inline constexpr int kSvgFullEdges = 400;
inline constexpr int kSvgLabelledNodes = 2500;

// options.wholeGrid: draw every row and column of the layout's grid, not
// only those in use. options.deadline: once it passes, the edges not yet
// drawn are straight lines and the nodes carry no labels (the caption says
// so), so that the picture ends soon after; a deadline already past gives
// that cheap picture whole.
std::string layoutSvg(const Layout& layout, const GraphInput& graph, double cost, const PictureOptions& options = {});

}  // namespace gridlp::cli
