#include "input/cost_range.h"

#include <cmath>

#include "gridlp/gridlp.h"
#include "input/weight_text.h"

namespace gridlp::cli {

void refuseOverflowingCost(const GraphInput& graph, double scale, const std::string& inputName) {
    // No layout costs more than the total weight times the longest distance
    // on the grid: with that finite, every partial sum of a cost is too.
    double total = 0.0;
    for (const GraphEdge& edge : graph.edges)
        if (edge.weight >= kLeastEdgeWeight) total += edge.weight;
    const int side = graph.n > 0 ? gridlp_grid_side(graph.n) : 1;
    const double longest = 2.0 * (side - 1);
    if (std::isfinite(total) && std::isfinite(total * longest)) return;
    const std::string scaled = scale != 1.0 ? " with --scale " + weightText(scale) : std::string();
    const std::string largest = "the largest number the tool holds (about 1.8e308)";
    if (!std::isfinite(total))
        throw InputError(inputName + ": the edge weights" + scaled + " add up past " + largest +
                         ", and a layout's cost with them");
    throw InputError(inputName + ": the edge weights" + scaled + " add up to " + weightText(total) +
                     "; times the grid's longest distance, " + weightText(longest) + ", a layout's cost could pass " +
                     largest);
}

}  // namespace gridlp::cli
