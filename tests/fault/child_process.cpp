/*
 * Stages a run in a forked child, reports how it ended, and makes the throwaway directories and
 * files such runs work on. Both ways of running put the child's standard output on a pipe, and the
 * parent then goes through one collector: it calls the while-running hook, drains the pipe, closes
 * it and only then reaps the child. That order keeps the process id valid during the hook and lets
 * a child that writes more than a pipe holds reach its end.
 */
#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace gridlp::fault {

namespace {

void readAll(int fd, std::string& into) {
    char chunk[1 << 14];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // End of file comes only when the last copy of the write end is closed, so processes the
        // child started with it are waited for too.
        if (got <= 0) return;
        into.append(chunk, static_cast<std::size_t>(got));
    }
}

ChildOutcome collect(pid_t pid, int readEnd, const std::function<void(pid_t)>& whileRunning,
                     const std::function<void(int)>& reader) {
    ChildOutcome outcome;
    // Nothing reads the pipe while this hook runs, so it must not wait for a child that may be
    // blocked on a full pipe.
    if (whileRunning) whileRunning(pid);
    if (reader) reader(readEnd);
    else readAll(readEnd, outcome.output);
    ::close(readEnd);
    int status = 0;
    while (::wait4(pid, &status, 0, &outcome.usage) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

// Returns 0 in the child and the child's id in the parent. The parent closes its copy of the write
// end, without which readAll would never see end of file.
pid_t forkWithPipe(int& readEnd) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(ends[0]);
        ::dup2(ends[1], 1);
        ::close(ends[1]);
        return 0;
    }
    ::close(ends[1]);
    readEnd = ends[0];
    return pid;
}

}  // namespace

ChildOutcome runInChild(const std::function<int()>& body, const std::function<void(pid_t)>& whileRunning,
                        const std::function<void(int)>& reader) {
    int readEnd = -1;
    const pid_t pid = forkWithPipe(readEnd);
    if (pid == 0) {
        // 70 stays the status when body throws. _exit does not flush stdio, hence the explicit
        // fflush before it.
        int code = 70;
        try {
            code = body();
        } catch (...) {
        }
        ::fflush(stdout);
        ::_exit(code);
    }
    return collect(pid, readEnd, whileRunning, reader);
}

ChildOutcome runProgram(const std::vector<std::string>& arguments, const ProgramRun& run) {
    int readEnd = -1;
    const pid_t pid = forkWithPipe(readEnd);
    if (pid == 0) {
        const int input = ::open("/dev/null", O_RDONLY);
        if (input >= 0) ::dup2(input, 0), ::close(input);
        if (run.withStandardError) ::dup2(1, 2);
        // Runs after the redirections, so the hook can replace them, and before execv, so the
        // limits and ids it sets carry over.
        if (run.beforeExec) run.beforeExec();
        // execv searches no PATH, so the first argument must be a path; 127 reports that the
        // program could not be started.
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return collect(pid, readEnd, run.whileRunning, run.reader);
}

ScratchDirectory::ScratchDirectory(const std::string& stem) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + stem + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // A test may have taken the write permission away.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    // The iterator does not visit its own starting directory.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDirectory::entries() const { return directoryEntries(path_); }

std::vector<std::string> directoryEntries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; the tests compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace gridlp::fault
