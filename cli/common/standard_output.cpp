#include "common/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace gridlp::cli {

namespace {

int failure = 0;
bool failureReported = false;

}  // namespace

void noteStandardOutputFailure(int error, bool reported) {
    if (failure != 0) return;
    failure = error != 0 ? error : EIO;
    failureReported = reported;
}

bool finishStandardOutput() {
    if (std::fflush(stdout) != 0) noteStandardOutputFailure(errno, false);
    // A write stdio made and lost earlier leaves its error flag, not its errno.
    if (std::ferror(stdout)) noteStandardOutputFailure(EIO, false);
    // Some file systems report a failed write only at the close.
    if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR) noteStandardOutputFailure(errno, false);
    if (failure == 0) return true;
    if (!failureReported)
        std::fprintf(stderr, "gridlp: cannot write the answer to standard output: %s\n", std::strerror(failure));
    return false;
}

}  // namespace gridlp::cli
