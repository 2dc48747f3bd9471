#include "solving/solver_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/signals.h"
#include "solving/solver_runner.h"

extern char** environ;

namespace gridlp::cli {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The log is shown whole but only its end is kept: the best bound is among
// the solver's last lines.
constexpr std::size_t kKeptLog = 1 << 16;

// Once the child's output is closed, how often to look whether it ended.
constexpr milliseconds kExitPoll{20};

// A busy solver that was asked to stop is looked at this often, and ended
// at the latest after this many times its grace on the clock.
constexpr milliseconds kBusyLook{100};
constexpr double kBusyCap = 6;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

struct Pipe {
    Pipe(int readEnd, int writeEnd) : read(readEnd), write(writeEnd) {}
    Descriptor read, write;
};

Pipe makePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw SolverError(std::string("cannot make a pipe: ") + std::strerror(errno));
    return Pipe(ends[0], ends[1]);
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeSolver(char* const* argv, int output, int execError, pid_t parent, const sigset_t& mask) {
    // Dies with the tool, even by SIGKILL. A tool that died before the call
    // left us with another parent already: then stop here.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0) {
        const int error = errno;
        const ssize_t ignored = ::write(execError, &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    // The solver starts with the signals as a fresh process has them, not
    // with the tool's handlers or its ignored SIGPIPE.
    for (const int number : {SIGINT, SIGTERM, SIGPIPE, SIGXFSZ}) ::signal(number, SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    ::execve(argv[0], argv, environ);
    const int error = errno;
    const ssize_t ignored = ::write(execError, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Starts the child with its output into `output`; returns 0 when a signal or
// the deadline came first. The signals are held from the check to the start,
// so that one arriving in between is handled once the child runs, by the
// loop that waits on it.
pid_t startChild(const std::vector<std::string>& argv, int output, const StopSchedule& schedule) {
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    Pipe execError = makePipe();
    const pid_t parent = ::getpid();
    pid_t child = 0;
    {
        CancelSignalsHeld held;
        if (cancelRequested() || (schedule.deadline && Clock::now() >= *schedule.deadline)) return 0;
        child = ::fork();
        if (child == 0) becomeSolver(pointers.data(), output, execError.write.get(), parent, held.previousMask());
    }
    if (child < 0) throw SolverError("cannot start " + argv[0] + ": " + std::strerror(errno));
    ::setpgid(child, child);  // also here, so that the group exists before any kill of it
    execError.write.reset();
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(execError.read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        throw SolverError("cannot run " + argv[0] + ": " + std::strerror(error));
    }
    return child;
}

void passThrough(const char* data, std::size_t size, std::string& logTail) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(2, data + done, size - done);
        // A standard error nobody reads must not keep a stop from its steps.
        if (put < 0 && errno == EINTR && !cancelRequested()) continue;
        if (put <= 0) break;  // our standard error is gone; keep reading so the solver is not blocked
        done += static_cast<std::size_t>(put);
    }
    logTail.append(data, size);
    if (logTail.size() > 2 * kKeptLog) logTail.erase(0, logTail.size() - kKeptLog);
}

void drainWakePipe() {
    const int wake = cancelWakeDescriptor();
    if (wake < 0) return;
    char bytes[64];
    while (::read(wake, bytes, sizeof bytes) > 0) {
    }
}

// Fields of /proc/PID/stat after the name in parentheses: the state (3rd
// field) and the user and system time (14th and 15th) in clock ticks.
std::string statFields(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0) return "";
    const std::string text(buffer, static_cast<std::size_t>(got));
    const std::size_t close = text.rfind(')');
    return close == std::string::npos ? "" : text.substr(close + 2);
}

char processState(pid_t pid) {
    const std::string fields = statFields(pid);
    return fields.empty() ? '?' : fields[0];
}

// The processor time of the process so far, or -1 when it is not known.
double cpuSeconds(pid_t pid) {
    const std::string fields = statFields(pid);
    unsigned long long user = 0, system = 0;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(fields.c_str(), "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// "signal 11, a segmentation fault": what a user can look up.
std::string crashSignalText(int number) {
    std::string text = "signal " + std::to_string(number);
    switch (number) {
    case SIGSEGV: return text + ", a segmentation fault";
    case SIGABRT: return text + ", an abort";
    case SIGBUS: return text + ", a bus error";
    case SIGFPE: return text + ", an arithmetic fault";
    case SIGILL: return text + ", an illegal instruction";
    case SIGKILL: return text + ", killed from outside, the system's out-of-memory killer perhaps";
    default: return text + ", " + ::strsignal(number);
    }
}

void note(const char* text) {
    const ssize_t ignored = ::write(2, text, std::strlen(text));
    (void)ignored;
}

// The stages of a stop, each with the moment the next one is due.
class StopSteps {
public:
    StopSteps(pid_t child, const StopSchedule& schedule, const std::function<void(pid_t)>& askToStop)
        : child_(child), schedule_(schedule), askToStop_(askToStop) {}

    // Takes the steps that are due; returns when to look again (or never).
    std::optional<Clock::time_point> advance(SolverProcessResult& result) {
        const auto now = Clock::now();
        if (stage_ == Stage::Running) {
            StopCause cause = StopCause::None;
            if (cancelRequested()) cause = StopCause::Signal;
            else if (schedule_.deadline && now >= *schedule_.deadline) cause = StopCause::Deadline;
            if (cause != StopCause::None) {
                result.stopCause = cause;
                if (askToStop_) askToStop_(child_);
                else ::kill(child_, SIGINT);
                stage_ = Stage::Asked;
                askedAt_ = now;
                cpuWhenAsked_ = cpuSeconds(child_);
                due_ = now + schedule_.askGrace;
            }
        }
        if (stage_ != Stage::Killed && cancelSignalCount() >= 2) {
            note("gridlp: a second signal: ending the solver now\n");
            kill(SIGKILL, result);
            stage_ = Stage::Killed;
        }
        if (stage_ == Stage::Asked && now >= due_ && !hadItsTime(now)) due_ = now + kBusyLook;
        if (stage_ == Stage::Asked && now >= due_) {
            note("gridlp: the solver did not stop when asked; ending it (SIGTERM)\n");
            kill(SIGTERM, result);
            stage_ = Stage::Ended;
            due_ = now + schedule_.endGrace;
        }
        if (stage_ == Stage::Ended && now >= due_) {
            note("gridlp: the solver did not end on SIGTERM; killing it\n");
            kill(SIGKILL, result);
            stage_ = Stage::Killed;
        }
        switch (stage_) {
        case Stage::Running: return schedule_.deadline;
        case Stage::Asked:
        case Stage::Ended: return due_;
        case Stage::Killed: return std::nullopt;
        }
        return std::nullopt;
    }

private:
    enum class Stage { Running, Asked, Ended, Killed };

    // The whole group: a solver that started helpers takes them along.
    void kill(int number, SolverProcessResult& result) {
        result.endedByUs = true;
        if (::kill(-child_, number) != 0) ::kill(child_, number);
    }

    // Whether the solver had askGrace to stop: of its own processor time
    // while it is busy (a loaded machine gives a solver in the middle of a
    // long step less than the clock shows), of the clock while it sleeps or
    // waits, and never more than kBusyCap times askGrace on the clock.
    bool hadItsTime(Clock::time_point now) const {
        const double grace = std::chrono::duration<double>(schedule_.askGrace).count();
        const double clock = std::chrono::duration<double>(now - askedAt_).count();
        if (clock >= kBusyCap * grace) return true;
        const double cpu = cpuSeconds(child_);
        const bool busy = processState(child_) == 'R';
        return clock >= grace && (!busy || cpu < 0 || cpu - cpuWhenAsked_ >= grace);
    }

    pid_t child_;
    const StopSchedule& schedule_;
    const std::function<void(pid_t)>& askToStop_;
    Stage stage_ = Stage::Running;
    Clock::time_point due_{};
    Clock::time_point askedAt_{};
    double cpuWhenAsked_ = 0;
};

int pollTimeout(std::optional<Clock::time_point> next, bool outputOpen) {
    long long wait = -1;
    if (next) {
        const auto left = std::chrono::duration_cast<milliseconds>(*next - Clock::now()).count() + 1;
        wait = std::max(0LL, static_cast<long long>(left));
    }
    if (!outputOpen) wait = wait < 0 ? kExitPoll.count() : std::min<long long>(wait, kExitPoll.count());
    return static_cast<int>(std::min<long long>(wait, 1 << 30));
}

}  // namespace

SolverProcessResult runSolverProcess(const std::vector<std::string>& argv, const StopSchedule& schedule,
                                     const std::function<void(pid_t)>& askToStop) {
    SolverProcessResult result;
    Pipe output = makePipe();
    const pid_t child = startChild(argv, output.write.get(), schedule);
    output.write.reset();
    if (child == 0) {
        result.stopCause = cancelRequested() ? StopCause::Signal : StopCause::Deadline;
        return result;
    }
    result.started = true;
    StopSteps steps(child, schedule, askToStop);
    bool outputOpen = true;
    int status = 0;
    char buffer[8192];
    for (;;) {
        const auto next = steps.advance(result);
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) throw SolverError(std::string("lost the solver process: ") + std::strerror(errno));
        pollfd watched[2] = {{outputOpen ? output.read.get() : -1, POLLIN, 0}, {cancelWakeDescriptor(), POLLIN, 0}};
        const int ready = ::poll(watched, 2, pollTimeout(next, outputOpen));
        if (ready < 0 && errno != EINTR) throw SolverError(std::string("cannot wait for the solver: ") + std::strerror(errno));
        if (ready <= 0) continue;
        if (watched[1].revents) drainWakePipe();
        if (watched[0].revents) {
            const ssize_t got = ::read(output.read.get(), buffer, sizeof buffer);
            if (got > 0) passThrough(buffer, static_cast<std::size_t>(got), result.logTail);
            else if (got == 0 || errno != EINTR) outputOpen = false;
        }
    }
    // What it wrote just before it ended.
    if (outputOpen) {
        ::fcntl(output.read.get(), F_SETFL, O_NONBLOCK);
        ssize_t got = 0;
        while ((got = ::read(output.read.get(), buffer, sizeof buffer)) > 0)
            passThrough(buffer, static_cast<std::size_t>(got), result.logTail);
    }
    result.exitStatus = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    result.endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

std::string solverEndText(const std::string& solverName, const SolverProcessResult& result) {
    // Asked to stop, a solver may die of the request (glpsol does of
    // SIGINT) or of what followed it: that is the stop, not a fault.
    if (result.stopCause == StopCause::Deadline)
        return solverName + " stopped at the time limit" + (result.endedByUs ? ", ended as it did not stop when asked" : "");
    if (result.stopCause == StopCause::Signal)
        return solverName + " stopped at " + interruptingSignalName() +
               (result.endedByUs ? ", ended as it did not stop when asked" : "");
    if (result.endSignal != 0) return solverName + " crashed (" + crashSignalText(result.endSignal) + ")";
    return solverName + " ended with status " + std::to_string(result.exitStatus);
}

std::string lastLogLines(const std::string& log, std::size_t count) {
    const std::size_t last = log.find_last_not_of(" \t\r\n");
    if (last == std::string::npos || count == 0) return "";
    const std::size_t end = last + 1;
    std::size_t start = end;
    for (std::size_t lines = 0; lines < count; ++lines) {
        const std::size_t lineBreak = start == 0 ? std::string::npos : log.rfind('\n', start - 1);
        if (lineBreak == std::string::npos) return log.substr(0, end);
        start = lineBreak;
    }
    return log.substr(start + 1, end - start - 1);
}

}  // namespace gridlp::cli
