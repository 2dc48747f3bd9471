/*
 * Finds the chosen solver, runs it on a model file and turns its solution file and log into a
 * SolverResult. runSolver builds the command line for each solver, looking programs up on PATH;
 * HiGHS may instead run as a script under Node.js. runPassingLog starts the process, copies its
 * output to standard error and keeps the end of it. The solution file gives the result itself, and
 * the kept log is then searched for the best bound, so the log has to be collected before the
 * bound can be filled in. A failure to start the solver, or a run that leaves no solution file,
 * ends in a SolverError.
 */
#include "solve/solver_runner.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "solve/layout_output.h"
#include "solve/layout_text.h"

extern char** environ;

namespace gridlp::cli {

namespace {

// The log is shown whole but only its end is kept: the best bound is among
// the solver's last lines.
constexpr std::size_t kKeptLog = 1 << 16;

// A directory can carry the execute bit as well, so the path must also be a regular file.
bool isExecutable(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool exists(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}

// Walks PATH in order and returns the first match. An empty entry means the current directory, as
// in the shell: "/usr/bin::/opt" tries /usr/bin, then ".", then /opt. An unset PATH falls back to
// three usual directories.
std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison is <= so that an empty entry after a trailing colon is still tried: for
    // "/bin:" the last round starts at 5, the length of the string, and gives ".".
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const std::string directory = end > start ? directories.substr(start, end - start) : ".";
        const std::string candidate = directory + "/" + program;
        if (isExecutable(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. Where
    // /proc cannot be read the answer is ".".
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Takes the first directory that really holds a highs package: beside the program, then in
// ../lib/gridlp. If neither does, it returns the path set at build time, or else the one beside
// the program, without checking it.
std::string highsModulesDirectory() {
    const std::string here = executableDirectory();
    for (const std::string& candidate : {here + "/node_modules", here + "/../lib/gridlp/node_modules"})
        if (exists(candidate + "/highs")) return candidate;
#ifdef GRIDLP_SOURCE_NODE_MODULES
    return GRIDLP_SOURCE_NODE_MODULES;
#else
    return here + "/node_modules";
#endif
}

// Runs argv with its standard output and error sent to ours as they come;
// returns the exit status and the end of what it printed. The solver runs in
// a process group of its own, so that a Ctrl-C at the terminal reaches only
// us and the solver gets exactly one SIGINT from us.
// A stop file is how the HiGHS script is stopped: WebAssembly blocks Node's
// event loop, so the script looks for the file at HiGHS's interrupt checks.
int runPassingLog(const std::vector<std::string>& argv, std::string& logTail, const volatile int* cancel,
                  const std::string& stopFile) {
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's original descriptors out of the solver. The copies made by
    // adddup2 onto 1 and 2 do not inherit the flag, so they stay open in it.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw SolverError(std::string("cannot make a pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    // Standard input is empty for the solver, so it can neither wait for typing nor eat input
    // meant for us.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose number is the child's own process id.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    // posix_spawn does not search PATH, so argv[0] must already be a path, as findOnPath returns
    // it. It reports failure through its return value, not errno.
    const int spawned = ::posix_spawn(&child, argv[0].c_str(), &actions, &attributes, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw SolverError("cannot run " + argv[0] + ": " + std::strerror(spawned));
    }
    bool forwarded = false;
    // Passes the cancel on at most once, as a SIGINT or, when a stop file is named, by creating
    // that empty file. It is called when read or waitpid is broken off by a signal.
    auto forwardCancel = [&] {
        if (forwarded || !cancel || !*cancel) return;
        if (stopFile.empty()) {
            ::kill(child, SIGINT);
        } else {
            const int fd = ::open(stopFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        forwarded = true;
    };
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            forwardCancel();
            continue;
        }
        // Zero means that every write end is closed. This depends on our own copy having been
        // closed after the spawn; otherwise the loop would never end.
        if (got <= 0) break;
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(got)) {
            const ssize_t put = ::write(2, buffer + done, static_cast<std::size_t>(got) - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) break;  // our standard error is gone; keep reading so the solver is not blocked
            done += static_cast<std::size_t>(put);
        }
        logTail.append(buffer, static_cast<std::size_t>(got));
        // Trims only past 128 KiB, back to the last 64 KiB, so that the erase does not run on
        // every read. The tail may therefore begin in the middle of a line.
        if (logTail.size() > 2 * kKeptLog) logTail.erase(0, logTail.size() - kKeptLog);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // The solver can close its output and go on running, so a signal may still have to be passed
    // on here. The child is not reaped until waitpid succeeds, so its process id is still its own.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw SolverError(std::string("lost the solver process: ") + std::strerror(errno));
        forwardCancel();
    }
    // Follows the shell's convention: a solver killed by SIGINT, signal 2, gives 130.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// A carriage return ends a line too, so progress output that rewrites itself in place is split up.
// "\r\n" yields an extra empty line, which the bound search passes over.
std::vector<std::string> logLines(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find_first_of("\r\n", start);
        if (end == std::string::npos) end = log.size();
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// strtod returns 0 both for "0" and for text with no number; comparing end with start tells them
// apart. Whatever follows the number is ignored.
std::optional<double> leadingNumber(const std::string& text) {
    const char* start = text.c_str();
    while (*start == ' ' || *start == '\t') ++start;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start) return std::nullopt;
    return value;
}

// Value after "label" at the start of a line (blanks before it allowed).
std::optional<double> afterLabel(const std::string& line, const std::string& label) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.compare(first, label.size(), label) != 0) return std::nullopt;
    return leadingNumber(line.substr(first + label.size()));
}

// HiGHS ends with "  Dual bound  7", CBC with "Lower bound: 74.000"; GLPK
// prints "+  5702: mip =   1.35e+02 >=   7.4e+01  45.2% (206; 22)" as it goes.
void readBoundFromLog(Solver solver, const std::string& log, SolverSolution& solution) {
    // Later lines overwrite earlier ones, so the last bound printed wins, and it also replaces a
    // bound read from the solution file. With no matching line the solution keeps what it had.
    for (const std::string& line : logLines(log)) {
        if (solver == Solver::Highs) {
            if (auto bound = afterLabel(line, "Dual bound")) solution.bestBound = bound;
        } else if (solver == Solver::Cbc) {
            if (auto bound = afterLabel(line, "Lower bound:")) solution.bestBound = bound;
        } else {
            const std::size_t mip = line.find("mip =");
            // The search for ">=" starts at "mip =", so one earlier in the line is not taken. In
            // the sample line above, the text after it begins with 7.4e+01, and the bound becomes
            // 74.
            const std::size_t relation = line.find(">=", mip == std::string::npos ? 0 : mip);
            if (mip == std::string::npos || relation == std::string::npos) continue;
            // An infinite bound says nothing and must not replace a finite one from an earlier
            // line.
            if (auto bound = leadingNumber(line.substr(relation + 2)); bound && std::isfinite(*bound))
                solution.bestBound = bound;
        }
    }
}

std::string secondsText(double seconds) { return numberText(seconds); }

}  // namespace

bool needsPortableDialect(Solver solver) { return solver != Solver::Highs; }

std::optional<Solver> solverFromName(const std::string& name) {
    if (name == "highs") return Solver::Highs;
    if (name == "cbc") return Solver::Cbc;
    if (name == "glpk") return Solver::Glpk;
    return std::nullopt;
}

// GLPK takes whole seconds, so the limit is rounded up: 0.2 becomes 1 and 2.1 becomes 3. Values
// from INT_MAX upwards are capped before the cast, which would be undefined for a double too large
// for long.
long glpkTimeLimit(double seconds) {
    if (!(seconds < static_cast<double>(INT_MAX))) return INT_MAX;  // NaN too
    return std::max(1L, static_cast<long>(std::ceil(seconds)));
}

std::string highsScriptPath() { return executableDirectory() + "/highs_solve.mjs"; }

// Each case sets the solver's name, its argument list and the format of the file it will write;
// the steps after the switch are the same for all. An installed highs program is preferred to the
// Node.js script.
SolverResult runSolver(const SolverRequest& request, const ModelColumns& columns) {
    SolverResult result;
    std::vector<std::string> argv;
    std::string stopFile, optionsFile, error;
    SolutionFormat format = SolutionFormat::Highs;
    switch (request.solver) {
    case Solver::Highs:
        if (const auto native = findOnPath("highs")) {
            result.solverName = "HiGHS";
            // The gap tolerance has no command-line flag of its own.
            optionsFile = request.solutionPath + ".options";
            // A relative gap of 0 asks HiGHS to go on to a proven optimum and not stop within its
            // default tolerance.
            if (!writeTextFile(optionsFile, "mip_rel_gap = 0\n", &error))
                throw SolverError("cannot write " + optionsFile + ": " + error);
            argv = {*native,          "--model_file",  request.modelPath, "--solution_file", request.solutionPath,
                    "--options_file", optionsFile};
            if (request.timeLimit) argv.insert(argv.end(), {"--time_limit", secondsText(*request.timeLimit)});
        } else {
            const auto node = findOnPath("node");
            if (!node) throw SolverError("HiGHS needs either a highs program or Node.js on PATH; found neither");
            const std::string script = highsScriptPath();
            if (!exists(script)) throw SolverError("the HiGHS script " + script + " is missing beside the tool");
            result.solverName = "HiGHS (WebAssembly)";
            // Only the script is given a stop file. For the native programs the name stays empty,
            // which makes runPassingLog send SIGINT.
            stopFile = request.solutionPath + ".stop";
            argv = {*node,        script,     request.modelPath,       request.solutionPath, "--modules",
                    highsModulesDirectory(), "--stop-file", stopFile};
            if (request.timeLimit) argv.insert(argv.end(), {"--time-limit", secondsText(*request.timeLimit)});
        }
        format = SolutionFormat::Highs;
        break;
    case Solver::Cbc: {
        const auto cbc = findOnPath("cbc");
        if (!cbc) throw SolverError("cbc is not on PATH (Debian package coinor-cbc)");
        result.solverName = "CBC";
        // Proven optimal, not within a tolerance of the bound (CBC's own
        // defaults are 0 too; say so rather than rely on them).
        argv = {*cbc, request.modelPath, "ratioGap", "0", "allowableGap", "0"};
        if (request.timeLimit) argv.insert(argv.end(), {"sec", secondsText(*request.timeLimit)});
        // CBC carries out its arguments in order, so the gaps and the time limit must stand before
        // "solve", and "solu", which writes the file, after it.
        argv.insert(argv.end(), {"solve", "solu", request.solutionPath});
        format = SolutionFormat::Cbc;
        break;
    }
    case Solver::Glpk: {
        const auto glpsol = findOnPath("glpsol");
        if (!glpsol) throw SolverError("glpsol is not on PATH (Debian package glpk-utils)");
        result.solverName = "GLPK";
        argv = {*glpsol, "--lp", request.modelPath, "-o", request.solutionPath};
        if (request.timeLimit) argv.insert(argv.end(), {"--tmlim", std::to_string(glpkTimeLimit(*request.timeLimit))});
        format = SolutionFormat::GlpkPrint;
        break;
    }
    }

    std::string log;
    const int status = runPassingLog(argv, log, request.cancel, stopFile);
    // The stop file exists only if a cancel was passed on, so a failing unlink is expected and
    // ignored.
    if (!stopFile.empty()) ::unlink(stopFile.c_str());
    if (!optionsFile.empty()) ::unlink(optionsFile.c_str());
    // The file decides, not the exit status: a solver that ended with an error but left a solution
    // is still read, and the status appears only in this message.
    if (!exists(request.solutionPath))
        throw SolverError(result.solverName + " ended with status " + std::to_string(status) +
                          " and wrote no solution (its log is above)");
    result.solution = readSolutionFile(request.solutionPath, format, columns);
    // Must follow readSolutionFile, whose assignment would otherwise overwrite the bound.
    readBoundFromLog(request.solver, log, result.solution);
    return result;
}

}  // namespace gridlp::cli
