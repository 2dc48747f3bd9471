// One function per subcommand; each adds its subcommand, options and
// callback to the application.
#pragma once

#include <CLI/CLI.hpp>

namespace gridlp::cli {

void addWriteCommand(CLI::App& app);
void addSolveCommand(CLI::App& app);
void addLayoutCommand(CLI::App& app);

}  // namespace gridlp::cli
