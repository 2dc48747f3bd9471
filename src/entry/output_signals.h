// A write to a pipe whose reader has gone raises SIGPIPE, and one past the
// file-size limit raises SIGXFSZ; by default either ends the process. While
// an instance lives, both are held back in the calling thread, so the write
// fails with EPIPE or EFBIG and the caller gets an error instead; a signal
// raised meanwhile is discarded at the end, while one the host had pending
// already stays pending.
#pragma once

#include <csignal>

namespace gridlp {

class OutputSignalsHeld {
public:
    OutputSignalsHeld();
    ~OutputSignalsHeld();
    OutputSignalsHeld(const OutputSignalsHeld&) = delete;
    OutputSignalsHeld& operator=(const OutputSignalsHeld&) = delete;

private:
    sigset_t held_{};
    sigset_t previousMask_{};
    sigset_t pendingBefore_{};
};

}  // namespace gridlp
