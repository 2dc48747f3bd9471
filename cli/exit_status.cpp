/*
 * Holds the status that a callback leaves for main, success until one is set, and maps CLI11's
 * parse errors to the tool's own statuses.
 */
#include "exit_status.h"

#include <cstdio>

namespace gridlp::cli {

namespace {
int statusOfRun = kExitSuccess;
}  // namespace

void setExitStatus(int status) { statusOfRun = status; }

int exitStatus() { return statusOfRun; }

int reportParseError(const CLI::App& app, const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        // --help or --version: CLI11 formats them.
        return app.exit(error) == 0 ? kExitSuccess : kExitBadInput;
    }
    // CLI11's own code for the error is dropped: a usage error gives 2 whatever its kind.
    std::fprintf(stderr, "gridlp: %s\nUsage: gridlp write GRAPH [-o OUT.lp] [OPTIONS]\n"
                         "Try 'gridlp --help' for more information.\n",
                 error.what());
    return kExitBadInput;
}

}  // namespace gridlp::cli
