// The model options shared by every subcommand that writes a model: cut
// families, grid filling and text dialect.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "gridlp/gridlp.h"

namespace gridlp::cli {

struct ModelOptionValues {
    std::string cuts = "default";  // default | all | none | triangles
    bool symmetry = false;
    bool stars = false;
    bool triangles = false;
    bool cliques = false;
    bool fiveCycles = false;
    bool neighbourhood = false;
    bool fillGrid = false;
    std::string dialect = "exact";  // exact | portable
};

// Adds --cuts, the six family switches, --fill-grid and --dialect.
void addModelOptions(CLI::App* command, ModelOptionValues& values);

// Any family switch selects cutMode 1 with exactly those families; otherwise
// --cuts picks the mode.
gridlp_options toGridlpOptions(const ModelOptionValues& values);

}  // namespace gridlp::cli
