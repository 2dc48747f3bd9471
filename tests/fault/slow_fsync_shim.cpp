// Preloaded into the tool by the signal tests (LD_PRELOAD) to make the
// moment between the model's last write and its rename last long enough to
// send a signal into: fsync takes GRIDLP_FAULT_SLOW_FSYNC_MS milliseconds,
// signals or not, as a slow disk would, and first creates the file
// GRIDLP_FAULT_SLOW_FSYNC_MARK so that the test knows the moment has come.
// Only the tests set these variables; the tool knows nothing of them.
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const char* delay = std::getenv("GRIDLP_FAULT_SLOW_FSYNC_MS");
    if (delay && *delay) {
        if (const char* mark = std::getenv("GRIDLP_FAULT_SLOW_FSYNC_MARK")) {
            const int made = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (made >= 0) ::close(made);
        }
        const long milliseconds = std::atol(delay);
        timespec until{};
        ::clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += milliseconds / 1000;
        until.tv_nsec += (milliseconds % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L) until.tv_sec += 1, until.tv_nsec -= 1000000000L;
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }
    return real ? real(fd) : 0;
}
