// SIGINT and SIGTERM set a flag that the library polls at every write, so
// that an interrupted run removes its temporary file and stops cleanly. The
// solve command also waits on them: every signal wakes a pipe that its
// solver loop polls, and the signals are counted (a second one means "stop
// at once").
#pragma once

#include <csignal>
#include <stdexcept>

namespace gridlp::cli {

// Installs the handlers, and ignores SIGPIPE and SIGXFSZ so that a closed
// pipe or a file size limit comes back as a write error with its reason
// instead of killing the tool.
void installCancelHandlers();

// The flag to hand to gridlp_options.cancel: 0, or the number of the first
// signal that arrived.
const volatile int* cancelFlag();

// True once SIGINT or SIGTERM arrived.
bool cancelRequested();

// How many of them arrived so far.
int cancelSignalCount();

// A descriptor that becomes readable at every signal (never drained by the
// handler): for poll() beside a child's output.
int cancelWakeDescriptor();

// Text the handler writes to standard error at the first signal, at once
// (for commands whose stop takes a moment, such as a running solver); null
// for none. The text must outlive the run.
void setFirstSignalNotice(const char* text);

// Exit status for an interruption by the signal in *cancelFlag(): 128 plus
// the signal number (130 for SIGINT, 143 for SIGTERM).
int interruptedExitStatus();

// "SIGINT", "SIGTERM" or "a signal".
const char* interruptingSignalName();

// Thrown by stopOnSecondSignal: the user asked twice, so the run ends now
// rather than once the answer is printed and written; main gives the
// interrupted status. Unwinding removes temporary files and directories.
class StoppedBySecondSignal : public std::runtime_error {
public:
    StoppedBySecondSignal() : std::runtime_error("stopped at once by a second signal") {}
};

// For the tool's own long steps (reading, the answer's text, JSON and
// pictures of a large graph): throws StoppedBySecondSignal once a second
// SIGINT or SIGTERM has come. Cheap enough to call every megabyte.
void stopOnSecondSignal();

// Holds SIGINT and SIGTERM back in this thread while it lives, so that a
// check of the flag and the step it guards (starting a solver) cannot be
// separated by a signal: one that comes meanwhile is handled when the guard
// ends.
class CancelSignalsHeld {
public:
    CancelSignalsHeld();
    ~CancelSignalsHeld();
    CancelSignalsHeld(const CancelSignalsHeld&) = delete;
    CancelSignalsHeld& operator=(const CancelSignalsHeld&) = delete;
    // The mask that was in force before (for a child to start with).
    const sigset_t& previousMask() const { return previous_; }

private:
    sigset_t previous_;
};

}  // namespace gridlp::cli
