// gridlp: the grid-layout model of a graph, from the shell.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

#include "commands/command_line.h"
#include "commands/commands.h"
#include "commands/exit_status.h"
#include "common/deadline_cancel.h"
#include "common/signals.h"
#include "common/standard_output.h"

int main(int argc, char** argv) {
    // Every failure is caught here rather than left to abort: an exception
    // that reaches main unwinds the steps it leaves, so their scratch files go.
    try {
        CLI::App app{"Lay a weighted graph out on a square grid through an integer linear program (CPLEX LP).",
                     "gridlp"};
        app.set_version_flag("--version", std::string("gridlp ") + GRIDLP_VERSION_TEXT);
        app.require_subcommand(1);
        gridlp::cli::installCancelHandlers();

        gridlp::cli::addWriteCommand(app);
        gridlp::cli::addSolveCommand(app);
        gridlp::cli::addLayoutCommand(app);

        const int status = gridlp::cli::runCommandLine(app, argc, argv);
        // An answer that never reached standard output is no success.
        if (!gridlp::cli::finishStandardOutput() && status == gridlp::cli::kExitSuccess)
            return gridlp::cli::kExitOutputFailure;
        return status;
    } catch (const gridlp::cli::StoppedBySecondSignal& stopped) {
        std::fprintf(stderr, "gridlp: %s\n", stopped.what());
        return gridlp::cli::interruptedExitStatus();
    } catch (const std::bad_alloc&) {
        // Whatever step ran out, the process must say so rather than abort;
        // the message needs no memory of its own.
        std::fputs("gridlp: out of memory\n", stderr);
        return gridlp::cli::kExitOutOfResources;
    } catch (const gridlp::cli::NoWatcherThread& error) {
        std::fprintf(stderr, "gridlp: out of resources: %s\n", error.what());
        return gridlp::cli::kExitOutOfResources;
    } catch (const std::system_error& error) {
        // A thread, a lock or a file the system would not give.
        std::fprintf(stderr, "gridlp: out of resources: %s\n", error.what());
        return gridlp::cli::kExitOutOfResources;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gridlp: stopped by an unexpected failure: %s\n", error.what());
        return gridlp::cli::kExitOutOfResources;
    } catch (...) {
        std::fputs("gridlp: stopped by an unexpected failure\n", stderr);
        return gridlp::cli::kExitOutOfResources;
    }
}
