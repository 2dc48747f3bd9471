// Whether every layout of a graph has a cost a double can hold: a cost past
// the largest double is infinite, and with it every bound, gap and
// comparison that follows. solve and layout, which cost layouts, refuse such
// a graph; write, which only states the model, does not.
#pragma once

#include <string>

#include "input/graph_input.h"

namespace gridlp::cli {

// Throws InputError naming the input (and the --scale factor when it is not
// 1) when the model's edge weights times the grid's longest distance,
// 2 * (side - 1), add up past the largest finite double.
void refuseOverflowingCost(const GraphInput& graph, double scale, const std::string& inputName);

}  // namespace gridlp::cli
