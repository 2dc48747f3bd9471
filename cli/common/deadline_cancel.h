// A cancel flag for one long library call that turns on when SIGINT or
// SIGTERM arrives, as cancelFlag() does, or when a deadline passes: the
// model that solve writes must not run past the time the user gave.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace gridlp::cli {

// The system would not give the watcher its thread: the deadline cannot be
// kept, so the step that needs it must not start.
class NoWatcherThread : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DeadlineCancel {
public:
    using Clock = std::chrono::steady_clock;

    // Without a deadline the flag is cancelFlag() itself and no thread runs;
    // with one, a thread looks at the signal flag and the clock every few
    // milliseconds until the object goes. Throws NoWatcherThread when that
    // thread cannot be started.
    explicit DeadlineCancel(std::optional<Clock::time_point> deadline);
    ~DeadlineCancel();
    DeadlineCancel(const DeadlineCancel&) = delete;
    DeadlineCancel& operator=(const DeadlineCancel&) = delete;

    // For gridlp_options.cancel.
    const volatile int* flag() const;

    // True when the deadline, not a signal, turned the flag on.
    bool deadlinePassed() const { return byDeadline_; }

private:
    void watch();

    std::optional<Clock::time_point> deadline_;
    volatile int flag_ = 0;
    std::atomic<bool> byDeadline_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread watcher_;
};

}  // namespace gridlp::cli
