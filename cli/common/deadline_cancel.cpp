/*
 * Merges two reasons to stop, a signal and a deadline, into one int that a long library call can
 * poll. Given a deadline, the constructor starts a thread that copies the signal flag or sets 1,
 * then ends. The destructor wakes and joins that thread, so a pointer from flag() must not outlive
 * the object.
 */
#include "common/deadline_cancel.h"

#include <csignal>
#include <pthread.h>
#include <string>
#include <system_error>

#include "common/signals.h"

namespace gridlp::cli {

namespace {

// How often the watcher looks: well under what a user notices, well over
// what costs anything.
constexpr std::chrono::milliseconds kLookEvery{10};

}  // namespace

DeadlineCancel::DeadlineCancel(std::optional<Clock::time_point> deadline) : deadline_(deadline) {
    if (!deadline_) return;
    try {
        watcher_ = std::thread([this] { watch(); });
    } catch (const std::system_error& error) {
        throw NoWatcherThread(std::string("cannot start a thread to keep the time limit: ") + error.what());
    }
}

DeadlineCancel::~DeadlineCancel() {
    if (!watcher_.joinable()) return;
    {
        // Held while stopping_ changes, so the watcher cannot miss the wake-up between testing it
        // and sleeping.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    watcher_.join();
}

const volatile int* DeadlineCancel::flag() const { return deadline_ ? &flag_ : cancelFlag(); }

void DeadlineCancel::watch() {
    // The signals stay with the thread that handles them today.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // The signal is looked at first: if both have come, deadlinePassed() stays false.
        if (*cancelFlag()) {
            flag_ = *cancelFlag();
            return;
        }
        if (Clock::now() >= *deadline_) {
            byDeadline_ = true;
            flag_ = 1;
            return;
        }
        wake_.wait_for(lock, kLookEvery, [this] { return stopping_; });
    }
}

}  // namespace gridlp::cli
