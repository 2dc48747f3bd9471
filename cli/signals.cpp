#include "signals.h"

#include <csignal>
#include <type_traits>

namespace gridlp::cli {

namespace {

static_assert(std::is_same_v<std::sig_atomic_t, int>,
              "the library's cancel flag is a volatile int; it must also be safe to set in a handler");

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void onCancelSignal(int signalNumber) { receivedSignal = signalNumber; }

}  // namespace

void installCancelHandlers() {
    struct sigaction action {};
    action.sa_handler = onCancelSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked write returns and the flag is seen
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);  // a file size limit then fails the write with EFBIG
}

const volatile int* cancelFlag() { return &receivedSignal; }

int interruptedExitStatus() { return 128 + (receivedSignal != 0 ? receivedSignal : SIGINT); }

const char* interruptingSignalName() {
    switch (receivedSignal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace gridlp::cli
