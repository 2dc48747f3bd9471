/*
 * Finds the range of the finite weights once, at construction, then places a weight within it as a
 * fraction from 0 to 1.
 */
#include "output/edge_widths.h"

#include <algorithm>
#include <cmath>

namespace gridlp::cli {

WeightScale::WeightScale(const std::vector<Edge>& edges) {
    bool any = false;
    for (const Edge& edge : edges) {
        if (!std::isfinite(edge.weight)) continue;
        lightest_ = any ? std::min(lightest_, edge.weight) : edge.weight;
        heaviest_ = any ? std::max(heaviest_, edge.weight) : edge.weight;
        any = true;
    }
}

double WeightScale::share(double weight) const {
    if (!std::isfinite(weight)) return 1.0;
    // Also taken when no edge had a finite weight, since both ends then stay 0.
    if (!(heaviest_ > lightest_)) return 0.0;
    return std::clamp((weight - lightest_) / (heaviest_ - lightest_), 0.0, 1.0);
}

}  // namespace gridlp::cli
