// SIGINT and SIGTERM set a flag that the library polls at every write, so
// that an interrupted run removes its temporary file and stops cleanly.
#pragma once

namespace gridlp::cli {

// Installs the handlers, and ignores SIGPIPE and SIGXFSZ so that a closed
// pipe or a file size limit comes back as a write error with its reason
// instead of killing the tool.
void installCancelHandlers();

// The flag to hand to gridlp_options.cancel: 0, or the number of the signal
// that arrived.
const volatile int* cancelFlag();

// Exit status for an interruption by the signal in *cancelFlag(): 128 plus
// the signal number (130 for SIGINT, 143 for SIGTERM).
int interruptedExitStatus();

// "SIGINT", "SIGTERM" or "a signal".
const char* interruptingSignalName();

}  // namespace gridlp::cli
