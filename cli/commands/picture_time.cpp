#include "commands/picture_time.h"

#include <algorithm>
#include <cmath>

namespace gridlp::cli {

namespace {

// Measured on a loaded machine, sparse graphs of about 1.5 edges a node:
// 3.5 s for 1,000 nodes and 12.5 s for 2,500, growing as nodes^1.4 (the
// edges are bowed around the boxes they would pass under). The reserve
// has a margin for a machine busier than that one.
constexpr double kSecondsPerThousandNodes = 3.5;
constexpr double kGrowth = 1.4;
constexpr double kMargin = 1.25;
constexpr double kLargestShareOfLimit = 0.5;

}  // namespace

double svgSecondsEstimate(int nodeCount) {
    return kSecondsPerThousandNodes * std::pow(nodeCount / 1000.0, kGrowth);
}

double pictureReserve(int nodeCount, bool svg, double timeLimit) {
    if (!svg) return 0.0;
    return std::min(kMargin * svgSecondsEstimate(nodeCount), kLargestShareOfLimit * timeLimit);
}

}  // namespace gridlp::cli
