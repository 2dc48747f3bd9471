// Exit statuses of the tool and the way subcommand callbacks hand theirs to
// main.
#pragma once

namespace gridlp::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitOutputFailure = 1;  // the model could not be written
inline constexpr int kExitBadInput = 2;       // bad graph input or bad usage
inline constexpr int kExitNoLayout = 3;       // the solver or the file gave no valid layout
inline constexpr int kExitSolverFailure = 4;  // the solver could not be run
// Memory, a thread or another resource of the system ran out in a step that
// could not refuse beforehand.
inline constexpr int kExitOutOfResources = 5;

// A signal ends a run with 128 plus its number (signals.h).

// Set by the subcommand that ran; read by main.
void setExitStatus(int status);
int exitStatus();

}  // namespace gridlp::cli
