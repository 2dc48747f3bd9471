// Parsing the command line and running the chosen subcommand.
#pragma once

#include <CLI/CLI.hpp>

namespace gridlp::cli {

// Parses argv, which runs the subcommand's callback, and returns the exit
// status: the subcommand's, 0 for --help and --version, or kExitBadInput for
// a usage error (one line on standard error, the usage line of the command
// and a pointer to --help).
int runCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace gridlp::cli
