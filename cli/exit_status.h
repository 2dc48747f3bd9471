// Exit statuses of the tool and the way subcommand callbacks hand theirs to
// main.
#pragma once

#include <CLI/CLI.hpp>

namespace gridlp::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitOutputFailure = 1;  // the model could not be written
inline constexpr int kExitBadInput = 2;       // bad graph input or bad usage

// Set by the subcommand that ran; read by main.
void setExitStatus(int status);
int exitStatus();

// Prints help or version text as asked, or a usage error as one line plus a
// pointer to --help, and returns the exit status (0 for help and version,
// kExitBadInput for a usage error).
int reportParseError(const CLI::App& app, const CLI::ParseError& error);

}  // namespace gridlp::cli
