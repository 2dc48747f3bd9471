/*
 * Keeps the last status set, success until a callback stores another.
 */
#include "commands/exit_status.h"

namespace gridlp::cli {

namespace {
int statusOfRun = kExitSuccess;
}  // namespace

void setExitStatus(int status) { statusOfRun = status; }

int exitStatus() { return statusOfRun; }

}  // namespace gridlp::cli
