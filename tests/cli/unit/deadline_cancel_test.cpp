// The cancel flag of solve's model write: on at the deadline, or at a signal
// (as the signal flag itself), and never on by itself before either.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/deadline_cancel.h"
#include "common/signals.h"
#include "gridlp/gridlp.h"

namespace gridlp::cli {
namespace {

using Clock = DeadlineCancel::Clock;
using namespace std::chrono_literals;

// Waits up to `within` for the flag to turn on.
bool turnsOn(const volatile int* flag, std::chrono::milliseconds within) {
    const auto until = Clock::now() + within;
    while (!*flag && Clock::now() < until) std::this_thread::sleep_for(1ms);
    return *flag != 0;
}

TEST(DeadlineCancel, TurnsOnAtTheDeadlineAndNotBefore) {
    {
        const DeadlineCancel none(std::nullopt);
        EXPECT_EQ(none.flag(), cancelFlag());
        EXPECT_FALSE(none.deadlinePassed());
    }
    {
        const DeadlineCancel far(Clock::now() + 1h);
        EXPECT_NE(far.flag(), cancelFlag());
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(*far.flag(), 0);
        EXPECT_FALSE(far.deadlinePassed());
    }  // and the watcher ends with the object, long before its deadline
    {
        const DeadlineCancel past(Clock::now() - 1s);
        EXPECT_TRUE(turnsOn(past.flag(), 5000ms));
        EXPECT_TRUE(past.deadlinePassed());
    }
    {
        const auto deadline = Clock::now() + 200ms;
        const DeadlineCancel soon(deadline);
        EXPECT_TRUE(turnsOn(soon.flag(), 10000ms));
        EXPECT_GE(Clock::now(), deadline);
        EXPECT_TRUE(soon.deadlinePassed());
    }
}

// In a child, since the signal flag is the process's: a SIGTERM turns the
// flag on with the signal's number, and it is no deadline's doing.
TEST(DeadlineCancel, ASignalTurnsItOnAsItselfBeforeTheDeadline) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        installCancelHandlers();
        const DeadlineCancel far(Clock::now() + 1h);
        ::raise(SIGTERM);
        if (!turnsOn(far.flag(), 5000ms)) ::_exit(1);
        if (*far.flag() != SIGTERM) ::_exit(2);
        if (far.deadlinePassed()) ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The library heeds it: a model for a FIFO that no reader opens waits until
// the deadline, then the write ends as interrupted.
TEST(DeadlineCancel, EndsALibraryWriteThatWaits) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("gridlp-deadline-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const std::string fifo = directory / "model.lp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<double> weights = {0, 1, 1, 0};
    gridlp_options options;
    gridlp_default_options(&options);
    const DeadlineCancel cancel(Clock::now() + 300ms);
    options.cancel = cancel.flag();
    std::atomic<bool> returned{false};
    // Should the flag stay off, a late reader ends the wait, so that the
    // test fails instead of hanging.
    std::thread late([&] {
        for (int tick = 0; tick < 200 && !returned; ++tick) std::this_thread::sleep_for(50ms);
        if (returned) return;
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
        }
        if (reader >= 0) ::close(reader);
    });
    gridlp_report report{};
    EXPECT_EQ(gridlp_write_model(weights.data(), 2, 2, &options, fifo.c_str(), &report), GRIDLP_ERROR_INTERRUPTED)
        << report.message;
    returned = true;
    late.join();
    EXPECT_TRUE(cancel.deadlinePassed());
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace gridlp::cli
