// The stop of a solver at a deadline, step by step: asked first, ended with
// SIGTERM when it does not stop, killed when SIGTERM does not end it. Small
// shell programs stand in for solvers that stop, ignore SIGINT or ignore
// both.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "solving/solver_process.h"
#include "solving/solver_runner.h"

namespace gridlp::cli {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Each script ends in exec, so sleep takes over the shell's process and receives the signals
// itself. Signals ignored through trap '' stay ignored across exec. SIGKILL cannot be ignored,
// which is why the last case still ends.
TEST(SolverProcess, ADeadlineStopsTheSolverInSteps) {
    struct Case {
        const char* name;
        std::string script;
        // 128 plus the number of the signal that ended the process: 2 for SIGINT, 15 for SIGTERM,
        // 9 for SIGKILL.
        int exitStatus;
        // False when the solver goes on the first request, even though SIGINT is what ended it;
        // true once SIGTERM or SIGKILL was needed.
        bool endedByUs;
        // The steps fall at 0.3, 0.3 + 0.4 = 0.7 and 0.7 + 0.4 = 1.1 seconds. Each lower limit
        // sits 0.05 below its step, and the upper limits leave room for a busy machine.
        double atLeast, atMost;  // seconds from the start
    };
    // Deadline after 0.3 s; 0.4 s to stop when asked, 0.4 s more after SIGTERM.
    const Case cases[] = {
        {"stops when asked", "exec sleep 30", 128 + 2, false, 0.25, 1.0},
        {"deaf to SIGINT", "trap '' INT; exec sleep 30", 128 + 15, true, 0.65, 1.6},
        {"deaf to SIGINT and SIGTERM", "trap '' INT TERM; exec sleep 30", 128 + 9, true, 1.05, 2.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken once, so that the deadline and the measured time count from the same instant.
        const auto start = Clock::now();
        StopSchedule schedule;
        schedule.deadline = start + milliseconds(300);
        schedule.askGrace = milliseconds(400);
        schedule.endGrace = milliseconds(400);
        const SolverProcessResult result = runSolverProcess({"/bin/sh", "-c", c.script}, schedule);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_TRUE(result.started);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(result.stopCause, StopCause::Deadline);
        EXPECT_EQ(result.endedByUs, c.endedByUs);
        EXPECT_GE(seconds, c.atLeast);
        EXPECT_LE(seconds, c.atMost);
    }
}

// The script writes one line to each stream, and both must appear on this process's standard
// error. The log is short, so its kept end equals everything shown.
TEST(SolverProcess, PassesTheLogOnAndKeepsItsEnd) {
    testing::internal::CaptureStderr();
    const SolverProcessResult result =
        runSolverProcess({"/bin/sh", "-c", "echo to-standard-output; echo Dual bound 7 >&2"}, StopSchedule{});
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.stopCause, StopCause::None);
    EXPECT_FALSE(result.endedByUs);
    EXPECT_EQ(result.logTail, shown);
    EXPECT_NE(shown.find("to-standard-output\n"), std::string::npos);
    EXPECT_NE(shown.find("Dual bound 7\n"), std::string::npos);
}

// The two cases report differently: a passed deadline returns a result with started false, while a
// program that cannot be run throws SolverError.
TEST(SolverProcess, APassedDeadlineOrAMissingProgramStartsNothing) {
    StopSchedule passed;
    passed.deadline = Clock::now() - milliseconds(1);
    const SolverProcessResult result = runSolverProcess({"/bin/sh", "-c", "exit 0"}, passed);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.stopCause, StopCause::Deadline);
    try {
        runSolverProcess({"/no/such/solver"}, StopSchedule{});
        // Reached only if the call above did not throw.
        ADD_FAILURE() << "a missing program started";
    } catch (const SolverError& error) {
        EXPECT_NE(std::string(error.what()).find("cannot run /no/such/solver: No such file or directory"),
                  std::string::npos)
            << error.what();
    }
}

// The shell sends SIGSEGV to itself through $$, its own process id, so endSignal is 11. A plain
// exit leaves endSignal at 0, and the text then gives the status.
TEST(SolverProcess, TellsACrashFromAStopAndAnExit) {
    const SolverProcessResult crashed =
        runSolverProcess({"/bin/sh", "-c", "echo solving; kill -SEGV $$"}, StopSchedule{});
    EXPECT_EQ(crashed.endSignal, 11);
    EXPECT_EQ(solverEndText("CBC", crashed), "CBC crashed (signal 11, a segmentation fault)");

    const SolverProcessResult failed = runSolverProcess({"/bin/sh", "-c", "exit 3"}, StopSchedule{});
    EXPECT_EQ(failed.endSignal, 0);
    EXPECT_EQ(solverEndText("CBC", failed), "CBC ended with status 3");

    // glpsol dies of the SIGINT that asks it to stop at the deadline.
    StopSchedule soon;
    // The grace periods keep their defaults, as sleep dies of the first SIGINT. That gives status
    // 128 + 2 = 130, yet the text must speak of the time limit and not of a crash.
    soon.deadline = Clock::now() + milliseconds(100);
    const SolverProcessResult stopped = runSolverProcess({"/bin/sh", "-c", "exec sleep 30"}, soon);
    EXPECT_EQ(stopped.exitStatus, 130);
    EXPECT_EQ(solverEndText("GLPK", stopped), "GLPK stopped at the time limit");
}

// Blank lines at the end are dropped before counting, so one line of "a\nb\n\n\n" is "b". A line
// holding just a space counts as blank there too. The result carries no final newline, and a count
// above the number of lines returns them all.
TEST(SolverProcess, LastLogLines) {
    struct Case {
        const char* log;
        std::size_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"a\nb\nc\n", 2, "b\nc"},
        {"a\nb\nc", 3, "a\nb\nc"},
        {"a\nb\n\n\n", 1, "b"},
        {"one line", 20, "one line"},
        {"\n \n", 20, ""},
        {"", 5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lastLogLines(c.log, c.count), c.expected) << c.log;
}

}  // namespace
}  // namespace gridlp::cli
