// How thick the pictures draw an edge: from thin for the lightest weight in
// the graph to thick for the heaviest, so that a graph whose edges all weigh
// the same shows thin lines, not the thickest ones.
#pragma once

#include <vector>

#include "solving/layout.h"

namespace gridlp::cli {

class WeightScale {
public:
    // Over the finite weights of the edges.
    explicit WeightScale(const std::vector<Edge>& edges);

    // Where the weight lies between the lightest (0) and the heaviest (1);
    // 0 for every edge when all weigh the same, 1 for an infinite weight.
    double share(double weight) const;

    // thin + (thick - thin) * share(weight).
    double width(double weight, double thin, double thick) const { return thin + (thick - thin) * share(weight); }

private:
    double lightest_ = 0.0;
    double heaviest_ = 0.0;
};

}  // namespace gridlp::cli
