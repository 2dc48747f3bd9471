// `gridlp solve` and signals: whenever SIGINT or SIGTERM comes (while the
// model is written, between the write and the solver's start, while the
// solver reads its model or searches, while the layout is printed), the tool
// must exit with 128 + the signal within a few seconds and leave neither a
// solver process nor its scratch directory behind. A solver that ignores the
// request is ended, then killed; a second signal ends it at once. SIGKILL of
// the tool takes the solver with it, and a later run removes the scratch
// directory the killed one left.
//
// Solvers that misbehave on purpose are small shell scripts put first on
// PATH as `cbc`. The moment between the model's write and the solver's
// start is stretched by preloading a shim whose fsync takes its time (see
// slow_fsync_shim.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using gridlp::fault::ChildOutcome;
using gridlp::fault::directoryEntries;
using gridlp::fault::ProgramRun;
using gridlp::fault::readFile;
using gridlp::fault::runProgram;
using gridlp::fault::ScratchDirectory;
using gridlp::fault::writeFile;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits up to `seconds` for the condition; true when it held.
bool waitFor(const std::function<bool()>& condition, double seconds) {
    const auto start = Clock::now();
    while (!condition()) {
        if (secondsSince(start) > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// 'R', 'S', 'Z', ... or 0 for no such process.
char processState(pid_t pid) {
    std::string stat;
    try {
        stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    } catch (...) {
        return 0;
    }
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

bool hasEnded(pid_t pid) {
    const char state = processState(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::string text;
    try {
        text = readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    } catch (...) {
        return children;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find(' ', at);
        const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!word.empty()) children.push_back(static_cast<pid_t>(std::stol(word)));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return children;
}

std::vector<std::string> scratchLeft(const std::string& directory) {
    std::vector<std::string> left;
    for (const std::string& name : directoryEntries(directory))
        if (name.rfind("gridlp-solve-", 0) == 0) left.push_back(name);
    return left;
}

std::string ringEdgeList(int n) {
    std::string text;
    for (int v = 0; v < n; ++v) text += "n" + std::to_string(v) + " n" + std::to_string((v + 1) % n) + "\n";
    return text;
}

// Sixteen nodes that no solver closes in a few seconds (as in the time-limit
// test): weights 1 to 3 on about a third of the pairs.
std::string hardMatrix() {
    const int n = 16;
    std::vector<std::vector<int>> w(n, std::vector<int>(n, 0));
    unsigned long long seed = 12345;
    const auto next = [&] {
        seed = (seed * 1103515245ULL + 12345ULL) % 2147483648ULL;
        return static_cast<double>(seed) / 2147483648.0;
    };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (next() < 0.3) w[i][j] = w[j][i] = 1 + static_cast<int>(next() * 3);
    std::string text;
    for (const auto& row : w) {
        for (int j = 0; j < n; ++j) text += (j ? " " : "") + std::to_string(row[j]);
        text += "\n";
    }
    return text;
}

// A place of one's own: the graphs, a bin directory for fake solvers (first
// on PATH) and the TMPDIR of the tool.
struct Stage {
    ScratchDirectory scratch{"gridlp-signals"};
    std::string bin = scratch / "bin";
    std::string tmp = scratch / "tmp";
    Stage() {
        ::mkdir(bin.c_str(), 0755);
        ::mkdir(tmp.c_str(), 0755);
    }
    // A `cbc` that runs this shell text.
    void fakeCbc(const std::string& body) const {
        const std::string path = bin + "/cbc";
        writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
    }
    std::string graph(const std::string& name, const std::string& text) const {
        writeFile(scratch / name, text);
        return scratch / name;
    }
};

std::function<void()> environmentFor(const Stage& stage, std::vector<std::pair<std::string, std::string>> extra = {}) {
    return [&stage, extra] {
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (stage.bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        ::setenv("TMPDIR", stage.tmp.c_str(), 1);
        for (const auto& [name, value] : extra) ::setenv(name.c_str(), value.c_str(), 1);
    };
}

ChildOutcome gridlp(const std::vector<std::string>& arguments, ProgramRun run) {
    std::vector<std::string> command{GRIDLP_CLI_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runProgram(command, run);
}

// The solver, once it runs (the tool's first child).
std::optional<pid_t> solverOf(pid_t tool, double seconds) {
    std::optional<pid_t> solver;
    waitFor(
        [&] {
            const auto children = childrenOf(tool);
            if (!children.empty()) solver = children.front();
            return solver.has_value() || hasEnded(tool);
        },
        seconds);
    return solver;
}

struct TimedSignals {
    double secondsToExit = -1;  // from the first signal to the tool's end; -1 when it had to be killed
    std::vector<pid_t> solvers;
};

// Sends the signals (each after its delay) and waits up to `guard` seconds
// for the tool to end, killing it after that so that the test goes on.
void signalAndWait(pid_t tool, const std::vector<std::pair<int, double>>& signals, double guard,
                   TimedSignals& timing) {
    std::optional<Clock::time_point> first;
    for (const auto& [number, delay] : signals) {
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        for (pid_t child : childrenOf(tool)) timing.solvers.push_back(child);
        if (!first) first = Clock::now();
        ::kill(tool, number);
    }
    if (waitFor([&] { return hasEnded(tool); }, guard)) {
        timing.secondsToExit = secondsSince(*first);
    } else {
        for (pid_t child : childrenOf(tool)) timing.solvers.push_back(child);
        ::kill(tool, SIGKILL);
    }
}

TEST(SolveSignals, EveryMomentEndsTheRunInTimeAndLeavesNothing) {
    struct Row {
        const char* moment;
        std::string solver;                              // "cbc" is the fake one when fakeCbc is set
        const char* fakeCbc;                             // shell text, or null for the real solvers
        std::string graph;                               // "ring" or "hard"
        bool slowFsync;                                  // stretch the gap before the solver's start
        std::function<bool(pid_t, const Stage&)> until;  // the moment has come
        std::vector<std::pair<int, double>> signals;     // signal, seconds after the moment (or the last one)
        int exitStatus;
        double atLeast, atMost;                          // seconds from the first signal to the exit
        const char* said;                                // on standard error
    };
    const auto modelBeingWritten = [](pid_t, const Stage& stage) {
        for (const std::string& directory : scratchLeft(stage.tmp))
            for (const std::string& name : directoryEntries(stage.tmp + "/" + directory))
                if (name != "owner") return true;
        return false;
    };
    const auto fsyncReached = [](pid_t, const Stage& stage) { return ::access((stage.tmp + "/fsync").c_str(), F_OK) == 0; };
    const auto solverRuns = [](pid_t tool, const Stage&) { return !childrenOf(tool).empty(); };
    const Row rows[] = {
        {"while the model is written", "highs", nullptr, "ring", false, modelBeingWritten, {{SIGINT, 0}}, 130, 0, 2,
         "interrupted by SIGINT before the solver started"},
        {"between the write and the solver's start", "cbc", "touch \"$TMPDIR/started\"; exec sleep 60", "ring", true,
         fsyncReached, {{SIGTERM, 0.1}}, 143, 0, 4.5, "stopped before CBC started"},  // two slow fsyncs: file, directory
        {"while the solver reads its model, deaf to SIGINT", "cbc", "trap '' INT; exec sleep 60", "ring", false,
         solverRuns, {{SIGINT, 0.2}}, 130, 4.5, 8, "ending it (SIGTERM)"},
        {"while the solver ignores SIGINT and SIGTERM", "cbc", "trap '' INT TERM; exec sleep 60", "ring", false,
         solverRuns, {{SIGTERM, 0.2}}, 143, 6.5, 11, "killing it"},
        {"a second signal", "cbc", "trap '' INT TERM; exec sleep 60", "ring", false, solverRuns,
         {{SIGINT, 0.2}, {SIGTERM, 0.5}}, 130, 0.5, 2, "a second signal: ending the solver now"},
        // A busy solver gets 5 s of its own processor time, 30 s at most on a loaded machine.
        {"while HiGHS reads a large model", "highs", nullptr, "ring", false, solverRuns, {{SIGINT, 0.3}}, 130, 0, 31,
         "stopping"},
        {"while CBC searches", "cbc", nullptr, "hard", false, solverRuns, {{SIGINT, 3}}, 130, 0, 31,
         "interrupted by SIGINT; the solver was stopped"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        Stage stage;
        if (row.fakeCbc) stage.fakeCbc(row.fakeCbc);
        // A large model for the real solvers to read; the stand-ins read
        // nothing, and a small model (portable, which a sanitized build
        // writes slowly) reaches them soon.
        const std::string graph = row.graph == "hard" ? stage.graph("hard.matrix", hardMatrix())
                                  : row.fakeCbc       ? stage.graph("ring.edges", ringEdgeList(30))
                                                      : stage.graph("ring.edges", ringEdgeList(100));
        std::vector<std::pair<std::string, std::string>> extra;
        if (row.slowFsync) {
            extra = {{"LD_PRELOAD", GRIDLP_SLOW_FSYNC_SHIM},
                     {"GRIDLP_FAULT_SLOW_FSYNC_MS", "1500"},
                     {"GRIDLP_FAULT_SLOW_FSYNC_MARK", stage.tmp + "/fsync"},
                     {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1"}};
        }
        // The solver's own moments: without the search, which would prove the
        // ring's layout optimal and need no solver.
        std::vector<std::string> arguments{"solve", graph, "--solver", row.solver, "--no-search"};
        if (row.graph == "ring") arguments.insert(arguments.end(), {"--cuts", "none"});
        TimedSignals timing;
        bool reached = false;
        const ChildOutcome outcome = gridlp(arguments, {.beforeExec = environmentFor(stage, extra),
                                                        .whileRunning =
                                                            [&](pid_t tool) {
                                                                reached = waitFor([&] { return row.until(tool, stage); }, 120);
                                                                if (reached) signalAndWait(tool, row.signals, row.atMost + 10, timing);
                                                                else ::kill(tool, SIGKILL);
                                                            },
                                                        .withStandardError = true});
        EXPECT_TRUE(reached) << "the moment never came\n" << outcome.output;
        if (!reached) continue;
        EXPECT_EQ(outcome.exitStatus, row.exitStatus) << outcome.output;
        EXPECT_GE(timing.secondsToExit, row.atLeast) << outcome.output;
        EXPECT_LE(timing.secondsToExit, row.atMost) << outcome.output;
        EXPECT_NE(outcome.output.find(row.said), std::string::npos) << outcome.output;
        for (pid_t solver : timing.solvers)
            EXPECT_TRUE(waitFor([&] { return hasEnded(solver); }, 1)) << "solver " << solver << " still runs";
        EXPECT_EQ(scratchLeft(stage.tmp), std::vector<std::string>{});
        if (row.slowFsync) {
            EXPECT_NE(::access((stage.tmp + "/started").c_str(), F_OK), 0) << "the solver started";
        }
    }
}

// The layout goes to a pipe that nobody reads (shrunk to one page, names
// long enough to fill it), the picture to a FIFO that nobody opens: a signal
// while the tool waits there ends the run as interrupted.
TEST(SolveSignals, ASignalWhileTheResultIsWrittenEndsTheRunAsInterrupted) {
    Stage stage;
    const std::string a(1500, 'a'), b(1500, 'b'), c(1500, 'c');
    const std::string graph = stage.graph("long names.edges", a + " " + b + "\n" + b + " " + c + "\n");
    const std::string fifo = stage.scratch / "picture.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        bool smallPipe;
    };
    const Case cases[] = {{"standard output full", {}, true}, {"a FIFO as --svg", {"--svg", fifo}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        if (c.smallPipe) ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
        const int capacity = ::fcntl(ends[1], F_GETPIPE_SZ);
        std::vector<std::string> arguments{"solve", graph};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const std::string errors = stage.scratch / "errors.txt";
        TimedSignals timing;
        bool reached = false;
        std::string printed;
        const ChildOutcome outcome = gridlp(
            arguments, {.beforeExec =
                            [&] {
                                environmentFor(stage)();
                                ::dup2(ends[1], 1);
                                const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                                ::dup2(err, 2);
                            },
                        .whileRunning =
                            [&](pid_t tool) {
                                ::close(ends[1]);
                                reached = waitFor(
                                    [&] {
                                        int queued = 0;
                                        ::ioctl(ends[0], FIONREAD, &queued);
                                        // Full, or (with room) the layout printed whole.
                                        return c.smallPipe ? queued >= capacity
                                                           : queued > 0 && childrenOf(tool).empty();
                                    },
                                    60);
                                // The tool now waits in its write or in the FIFO's open.
                                signalAndWait(tool, {{SIGINT, 0.3}}, 5, timing);
                                char buffer[8192];
                                ssize_t got = 0;
                                ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
                                while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) printed.append(buffer, got);
                                ::close(ends[0]);
                            }});
        const std::string said = readFile(errors);
        ASSERT_TRUE(reached) << said;
        EXPECT_EQ(outcome.exitStatus, 130) << said;
        EXPECT_GE(timing.secondsToExit, 0) << said;
        EXPECT_LE(timing.secondsToExit, 2) << said;
        EXPECT_EQ(said.find("Interrupted system call"), std::string::npos) << said;
        EXPECT_EQ(scratchLeft(stage.tmp), std::vector<std::string>{});
    }
}

// SIGKILL cannot be caught: the solver must die with the tool by itself
// (both a plain program and Node running HiGHS), and the scratch directory
// stays until a later run sees that its owner is gone.
TEST(SolveSignals, SigkillOfTheToolTakesTheSolverAlongAndALaterRunClearsUp) {
    struct Case {
        const char* name;
        std::string solver;
        const char* fakeCbc;
    };
    const Case cases[] = {{"a solver program", "cbc", "exec sleep 60"}, {"Node running HiGHS", "highs", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        if (c.fakeCbc) stage.fakeCbc(c.fakeCbc);
        const std::string ring = stage.graph("ring.edges", ringEdgeList(c.fakeCbc ? 30 : 100));
        std::optional<pid_t> solver;
        gridlp({"solve", ring, "--solver", c.solver, "--cuts", "none", "--no-search"},
               {.beforeExec = environmentFor(stage), .whileRunning = [&](pid_t tool) {
                    solver = solverOf(tool, 120);
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    ::kill(tool, SIGKILL);
                }});
        ASSERT_TRUE(solver.has_value()) << "no solver ever ran";
        EXPECT_TRUE(waitFor([&] { return hasEnded(*solver); }, 2)) << "the solver outlived the tool";
        if (!hasEnded(*solver)) ::kill(*solver, SIGKILL);
        const auto left = scratchLeft(stage.tmp);
        ASSERT_EQ(left.size(), 1U) << "the killed run had a scratch directory";
        // A directory that is not ours in name stays; so does a live run's.
        ::mkdir((stage.tmp + "/gridlp-solver-keep").c_str(), 0755);
        const std::string small = stage.graph("pair.edges", "a b\n");
        const ChildOutcome later =
            gridlp({"solve", small, "--solver", "highs"}, {.beforeExec = environmentFor(stage), .withStandardError = true});
        EXPECT_EQ(later.exitStatus, 0) << later.output;
        EXPECT_EQ(scratchLeft(stage.tmp), std::vector<std::string>{});
        EXPECT_EQ(::access((stage.tmp + "/gridlp-solver-keep").c_str(), F_OK), 0);
    }
}

}  // namespace
