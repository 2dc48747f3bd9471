// The time a picture takes, so that --time-limit covers the pictures too:
// solve keeps a share of the limit for them, and leaves out a picture that
// cannot be drawn in what is left.
#pragma once

#include <string>

namespace gridlp::cli {

// About how many seconds the SVG picture of a graph of nodeCount nodes takes
// to draw.
double svgSecondsEstimate(int nodeCount);

// Seconds of a time limit kept for the pictures: the SVG's estimate with a
// margin, at most a quarter of the limit, so that the search keeps the rest.
double pictureReserve(int nodeCount, bool svg, double timeLimit);

}  // namespace gridlp::cli
