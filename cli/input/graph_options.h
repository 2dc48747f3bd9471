// The options of every command that reads a graph: --format, --weight-attr,
// --name-attr, --parallel and --scale.
#pragma once

#include <CLI/CLI.hpp>

#include "input/graph_input.h"

namespace gridlp::cli {

void addGraphInputOptions(CLI::App* command, GraphReadOptions& options);

}  // namespace gridlp::cli
