// Processes and directories for the fault tests: a fault that ends or
// limits a process (a signal, a file-size limit, dropped privileges) is
// staged in a child, and every test works in a scratch directory of its own.
#pragma once

#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace gridlp::fault {

struct ChildOutcome {
    int exitStatus = -1;  // -1 when the child was killed
    int signal = 0;       // the signal that killed it, else 0
    std::string output;   // what it wrote to standard output
    rusage usage{};
};

// Runs body in a forked child whose standard output is a pipe; the child
// exits with body's result. whileRunning, if given, runs in the parent
// meanwhile (to send signals); reader, if given, consumes the pipe instead
// of collecting all of it, and the pipe is closed when it returns.
ChildOutcome runInChild(const std::function<int()>& body,
                        const std::function<void(pid_t)>& whileRunning = {},
                        const std::function<void(int)>& reader = {});

// Executes a program the same way, standard input from /dev/null;
// beforeExec runs in the child first (to set limits or drop privileges),
// whileRunning and reader as above.
struct ProgramRun {
    std::function<void()> beforeExec = {};
    std::function<void(pid_t)> whileRunning = {};
    std::function<void(int)> reader = {};
    bool withStandardError = false;  // standard error into the same pipe
};
ChildOutcome runProgram(const std::vector<std::string>& arguments, const ProgramRun& run = {});

// A fresh directory under $TMPDIR (else /tmp), removed with its contents.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& stem = "gridlp-fault");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// Names in a directory, sorted.
std::vector<std::string> directoryEntries(const std::string& directory);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace gridlp::fault
