#include "commands/picture_time.h"

#include <algorithm>
#include <cmath>

namespace gridlp::cli {

namespace {

// Measured on a loaded machine, random geometric graphs of about 1.9 edges
// a node: 0.15 s for 5,000 nodes and 6 s for 50,000 (a 24 MB picture),
// growing as about nodes^1.6. The reserve has a margin for a machine busier
// than that one; a picture that runs past the deadline all the same finishes
// cheaply (straight edges, no labels), so the reserve is only the share of
// the limit that buys the full picture.
constexpr double kSecondsPerThousandNodes = 0.15 / 13.1;  // 5^1.6 = 13.1
constexpr double kGrowth = 1.6;
constexpr double kMargin = 1.5;
constexpr double kLargestShareOfLimit = 0.25;

}  // namespace

double svgSecondsEstimate(int nodeCount) {
    return kSecondsPerThousandNodes * std::pow(nodeCount / 1000.0, kGrowth);
}

double pictureReserve(int nodeCount, bool svg, double timeLimit) {
    if (!svg) return 0.0;
    return std::min(kMargin * svgSecondsEstimate(nodeCount), kLargestShareOfLimit * timeLimit);
}

}  // namespace gridlp::cli
