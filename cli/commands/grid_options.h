// --grid and --fixed, the options of every command that lays a graph out on
// a grid of the user's choice (solve, write, layout).
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "solving/run_grid.h"

namespace gridlp::cli {

struct GridOptionValues {
    std::string grid;       // "RxC" or "N"; "" for the default
    std::string fixedFile;  // the pin file; "" for none
};

void addGridOptions(CLI::App* command, GridOptionValues& values);

// The request of the values, --grid parsed (its text was checked when the
// command line was read).
GridRequest gridRequest(const GridOptionValues& values);

}  // namespace gridlp::cli
