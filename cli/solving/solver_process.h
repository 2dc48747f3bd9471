// A solver run as a child process: its log passed through to standard error
// as it comes, and its stop in steps. Asked to stop (at SIGINT or SIGTERM,
// or at a deadline), the solver gets its own request first (SIGINT, or a
// stop file for HiGHS); one that has not ended askGrace later gets SIGTERM,
// and endGrace after that SIGKILL. A second signal kills it at once. While
// the solver is busy, askGrace counts its own processor time, so that a
// loaded machine does not cut short a solver that is finishing a long step
// (at most six times askGrace on the clock).
//
// The child dies with the tool (PR_SET_PDEATHSIG), even by SIGKILL, and runs
// in a process group of its own, so that a Ctrl-C at the terminal reaches
// only the tool and the solver gets its stop request from us alone.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace gridlp::cli {

using SteadyTime = std::chrono::steady_clock::time_point;

struct StopSchedule {
    // Stop the solver then, as at a signal (a bound on the whole command).
    std::optional<SteadyTime> deadline;
    std::chrono::milliseconds askGrace{5000};
    std::chrono::milliseconds endGrace{2000};
};

enum class StopCause {
    None,      // the solver ended by itself
    Signal,    // SIGINT or SIGTERM reached the tool
    Deadline,  // the schedule's deadline passed
};

struct SolverProcessResult {
    bool started = false;        // false: a signal or the deadline came first
    int exitStatus = 0;          // 128 + signal when a signal ended it
    int endSignal = 0;           // the signal that ended it, or 0 when it exited
    StopCause stopCause = StopCause::None;
    bool endedByUs = false;      // it did not stop when asked and was ended (SIGTERM or SIGKILL)
    std::string logTail;         // the end of what it printed
};

// How the run ended, for a message about a solver that wrote no solution:
// "CBC crashed (signal 11, a segmentation fault)", "GLPK stopped at the
// time limit", "CBC ended with status 1".
std::string solverEndText(const std::string& solverName, const SolverProcessResult& result);

// The last lines (at most count) of a solver's log, without the line break
// after the last one; "" for a log that holds only blank lines.
std::string lastLogLines(const std::string& log, std::size_t count);

// Starts argv (argv[0] a path) with standard input from /dev/null and its
// output passed through, and waits for it, stopping it as above.
// askToStop(pid) makes the solver's own stop request; by default SIGINT.
// Signals seen before the start leave it unstarted. Throws SolverError when
// it cannot be started.
SolverProcessResult runSolverProcess(const std::vector<std::string>& argv, const StopSchedule& schedule,
                                     const std::function<void(pid_t)>& askToStop = {});

}  // namespace gridlp::cli
