/*
 * Blocks the held signals on construction and, on destruction, consumes those raised since, then
 * restores the old mask. That order matters: unblocking first would deliver the pending signal.
 * Both ends must run on the same thread, as the mask belongs to it.
 */
#include "entry/output_signals.h"

#include <ctime>
#include <pthread.h>

namespace gridlp {

namespace {

constexpr int kHeldSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace

OutputSignalsHeld::OutputSignalsHeld() {
    sigemptyset(&held_);
    for (const int signal : kHeldSignals) sigaddset(&held_, signal);
    sigemptyset(&previousMask_);
    sigemptyset(&pendingBefore_);
    ::pthread_sigmask(SIG_BLOCK, &held_, &previousMask_);
    ::sigpending(&pendingBefore_);
}

OutputSignalsHeld::~OutputSignalsHeld() {
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    for (const int signal : kHeldSignals) {
        // A signal that was pending or blocked before belongs to the host and is left alone.
        if (!sigismember(&pending, signal) || sigismember(&pendingBefore_, signal) ||
            sigismember(&previousMask_, signal))
            continue;
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        // A zero timeout makes the wait a poll, so it cannot hang.
        const timespec now{0, 0};
        ::sigtimedwait(&one, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace gridlp
