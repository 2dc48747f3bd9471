/*
 * Turns SIGINT and SIGTERM into state that ordinary code can look at. The handler keeps the number
 * of the first signal, counts each one it handles and writes a byte to a pipe; the accessors read
 * that state, and stopOnSecondSignal throws once the count reaches two. installCancelHandlers has
 * to run first, since it makes the pipe: until then the wake descriptor is -1.
 */
#include "common/signals.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <type_traits>
#include <unistd.h>

namespace gridlp::cli {

namespace {

static_assert(std::is_same_v<std::sig_atomic_t, int>,
              "the library's cancel flag is a volatile int; it must also be safe to set in a handler");

volatile std::sig_atomic_t receivedSignal = 0;
volatile std::sig_atomic_t signalCount = 0;
int wakePipe[2] = {-1, -1};
const char* volatile firstNotice = nullptr;

extern "C" void onCancelSignal(int signalNumber) {
    // The interrupted code may be about to read errno, which the writes below can change, so it is
    // put back on the way out.
    const int savedErrno = errno;
    if (receivedSignal == 0) {
        receivedSignal = signalNumber;
        if (const char* notice = firstNotice) {
            const ssize_t ignored = ::write(2, notice, std::strlen(notice));
            (void)ignored;
        }
    }
    signalCount = signalCount + 1;
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        const ssize_t ignored = ::write(wakePipe[1], &byte, 1);  // a full pipe is awake already
        (void)ignored;
    }
    errno = savedErrno;
}

}  // namespace

void installCancelHandlers() {
    // A repeated call keeps the pipe it has. Without a pipe both ends are -1 and the handler skips
    // the wake byte.
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onCancelSignal;
    // Each signal is blocked while the other is handled, so in one thread no second handler cuts
    // into the count's read and write.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = 0;  // no SA_RESTART: a blocked write returns and the flag is seen
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);  // a file size limit then fails the write with EFBIG
}

const volatile int* cancelFlag() { return &receivedSignal; }

bool cancelRequested() { return receivedSignal != 0; }

int cancelSignalCount() { return signalCount; }

void stopOnSecondSignal() {
    if (signalCount >= 2) throw StoppedBySecondSignal();
}

int cancelWakeDescriptor() { return wakePipe[0]; }

void setFirstSignalNotice(const char* text) { firstNotice = text; }

int interruptedExitStatus() { return 128 + (receivedSignal != 0 ? receivedSignal : SIGINT); }

const char* interruptingSignalName() {
    switch (receivedSignal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

CancelSignalsHeld::CancelSignalsHeld() {
    // The whole earlier mask is saved, so guards nest: the inner one's end leaves both signals
    // blocked for the outer.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

CancelSignalsHeld::~CancelSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace gridlp::cli
