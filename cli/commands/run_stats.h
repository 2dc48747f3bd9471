// The --stats text: what a run wrote, on standard error.
#pragma once

#include <cstdio>
#include <string>

#include "gridlp/gridlp.h"
#include "input/graph_input.h"

namespace gridlp::cli {

// Writes the four globals of the run, the rows of each family, the size of
// the model and, when input is given, the node names in node order.
void printRunStats(std::FILE* out, const gridlp_report& report, const std::string& outputName,
                   const GraphInput* input);

}  // namespace gridlp::cli
