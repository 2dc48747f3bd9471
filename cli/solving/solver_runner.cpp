/*
 * Turns a solver request into a child process, and the file that process leaves into a result. The
 * command line is built first: that step finds the program on PATH and, for a native HiGHS, writes
 * an options file next to the solution. The process then runs under the request's stop schedule,
 * and its helper files are removed. If no solution file exists afterwards, the log tail and the
 * way the process ended become the error. Otherwise the file is parsed in the format recorded with
 * the command, and the best bound is filled in from the log tail.
 */
#include "solving/solver_runner.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <functional>
#include <unistd.h>
#include <vector>

#include "common/number_text.h"
#include "common/text_file.h"

namespace gridlp::cli {

namespace {

// Directories usually carry the execute bit too, so access alone would accept one named like the
// program; the regular-file test excludes them. stat follows symbolic links, so a link to a
// program counts.
bool isExecutable(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool exists(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}

// Searches as a shell does: the first directory holding an executable regular file wins, and an
// empty entry means the current directory. With PATH "/usr/bin::/opt" the places tried are
// /usr/bin, "." and /opt.
std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison is <= so that a trailing colon, or an empty PATH, still yields its empty
    // entry: start then equals the size, "." is tried, and the next start is one past the size,
    // which ends the loop.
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

// Follows Linux's link to the running binary, so that files installed beside the tool are found
// whatever the current directory is. Falls back to "." when the link cannot be read.
std::string executableDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string highsModulesDirectory() {
    const std::string here = executableDirectory();
    // Modules directly beside the tool take precedence over the installed layout. If neither place
    // has a highs entry, the fallback below is returned without a check that it exists.
    for (const std::string& candidate : {here + "/node_modules", here + "/../lib/gridlp/node_modules"})
        if (exists(candidate + "/highs")) return candidate;
#ifdef GRIDLP_SOURCE_NODE_MODULES
    return GRIDLP_SOURCE_NODE_MODULES;
#else
    return here + "/node_modules";
#endif
}

std::vector<std::string> logLines(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        // A carriage return ends a line too, so a progress line redrawn in place is split into its
        // successive states. "\r\n" therefore gives an extra empty line, which matches none of the
        // labels searched for.
        std::size_t end = log.find_first_of("\r\n", start);
        if (end == std::string::npos) end = log.size();
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Text after the number is ignored: "   7.4e+01  45.2%" gives 74.
std::optional<double> leadingNumber(const std::string& text) {
    const char* start = text.c_str();
    while (*start == ' ' || *start == '\t') ++start;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // strtod leaves end at start when it converted nothing; this is what tells "no number" from a
    // genuine 0.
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
    // Each match overwrites the one before, so the last bound printed is kept; this is why the
    // tail of the log is enough. When no line matches, bestBound stays as the solution reader left
    // it.
    for (const std::string& line : logLines(log)) {
        if (solver == Solver::Highs) {
            if (auto bound = afterLabel(line, "Dual bound")) solution.bestBound = bound;
        } else if (solver == Solver::Cbc) {
            if (auto bound = afterLabel(line, "Lower bound:")) solution.bestBound = bound;
        } else {
            const std::size_t mip = line.find("mip =");
            // The search begins at "mip =" so that a relation earlier in the line is not taken for
            // the bound. In the sample line above, the text after ">=" starts with 7.4e+01, giving
            // a bound of 74.
            const std::size_t relation = line.find(">=", mip == std::string::npos ? 0 : mip);
            if (mip == std::string::npos || relation == std::string::npos) continue;
            // strtod also accepts "inf" and "nan", so a progress line without a finite bound has
            // to be filtered out here or it would replace a useful one.
            if (auto bound = leadingNumber(line.substr(relation + 2)); bound && std::isfinite(*bound))
                solution.bestBound = bound;
        }
    }
}

std::string secondsText(double seconds) { return numberText(seconds); }

// How much of a crashed solver's log is shown again.
constexpr std::size_t kCrashLogLines = 20;

// The prefix goes in after each newline, so "a\nb" becomes "  | a" and "  | b". Text that ended in
// a newline would get a bare prefix as its last line.
std::string indentedLines(const std::string& lines) {
    std::string text = "  | ";
    for (const char ch : lines) {
        text += ch;
        if (ch == '\n') text += "  | ";
    }
    return text;
}

// Why a solver may have written nothing: its file system is full. Named
// here because the solver's own words are buried in its log.
std::string fullDiskNote(const std::string& solutionPath, const std::string& log) {
    const std::size_t slash = solutionPath.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : solutionPath.substr(0, slash);
    struct statvfs disk{};
    // f_bavail counts the blocks open to unprivileged users, so a file system with only the
    // superuser's reserve left counts as full.
    const bool full = ::statvfs(directory.c_str(), &disk) == 0 && disk.f_bavail == 0;
    // Space may have been freed again by the time the solver is gone, so its log is searched as
    // well: for the system's wording of the error, and for the symbolic name that Node prints.
    const bool logSaysSo = log.find(std::strerror(ENOSPC)) != std::string::npos || log.find("ENOSPC") != std::string::npos;
    if (!full && !logSaysSo) return "";
    return "; the file system of " + directory + " is full (" + std::strerror(ENOSPC) + ")";
}

// What runSolver needs to start the solver, clean up after it and read its file. An empty stopFile
// or optionsFile means that there is no such file, and runSolver tests for exactly that.
struct SolverCommand {
    std::vector<std::string> argv;
    std::string name;
    std::string stopFile;     // HiGHS under Node: created to ask it to stop
    std::string optionsFile;  // native HiGHS: its options
    SolutionFormat format = SolutionFormat::Highs;
    bool startGiven = false;  // a start file is on the command line
};

// The command line for the request, once the solver is found.
SolverCommand solverCommand(const SolverRequest& request) {
    SolverCommand command;
    switch (request.solver) {
    case Solver::Highs:
        // A native program is preferred to the Node script. solverMissing makes the same choice in
        // the same order, so the two must change together.
        if (const auto native = findOnPath("highs")) {
            command.name = "HiGHS";
            // The gap tolerances have no command-line flag of their own; at 0,
            // "Optimal" means the bound meets the cost (solve_answer.cpp).
            command.optionsFile = request.solutionPath + ".options";
            std::string error;
            if (!writeTextFile(command.optionsFile, "mip_rel_gap = 0\nmip_abs_gap = 0\n", &error))
                throw SolverError("cannot write " + command.optionsFile + ": " + error);
            command.argv = {*native,          "--model_file",  request.modelPath, "--solution_file",
                            request.solutionPath, "--options_file", command.optionsFile};
            if (request.timeLimit)
                command.argv.insert(command.argv.end(), {"--time_limit", secondsText(*request.timeLimit)});
        } else {
            const auto node = findOnPath("node");
            if (!node) throw SolverError("HiGHS needs either a highs program or Node.js on PATH; found neither");
            const std::string script = highsScriptPath();
            if (!exists(script)) throw SolverError("the HiGHS script " + script + " is missing beside the tool");
            command.name = "HiGHS (WebAssembly)";
            // Derived from the solution path, so runs that write different solutions do not stop
            // each other.
            command.stopFile = request.solutionPath + ".stop";
            command.argv = {*node,        script,     request.modelPath,       request.solutionPath, "--modules",
                            highsModulesDirectory(), "--stop-file", command.stopFile};
            if (request.timeLimit)
                command.argv.insert(command.argv.end(), {"--time-limit", secondsText(*request.timeLimit)});
            // Only the Node script is given highsStartFile. With a native highs the request's
            // start is not passed on, and startGiven stays false to say so.
            if (!request.highsStartFile.empty()) {
                command.argv.insert(command.argv.end(), {"--start", request.highsStartFile});
                command.startGiven = true;
            }
        }
        command.format = SolutionFormat::Highs;
        break;
    case Solver::Cbc: {
        const auto cbc = findOnPath("cbc");
        if (!cbc) throw SolverError("cbc is not on PATH (Debian package coinor-cbc)");
        command.name = "CBC";
        // Proven optimal, not within a tolerance of the bound (CBC's own
        // defaults are 0 too; say so rather than rely on them).
        command.argv = {*cbc, request.modelPath, "ratioGap", "0", "allowableGap", "0"};
        // CBC counts its seconds in CPU time unless told otherwise.
        if (request.timeLimit)
            command.argv.insert(command.argv.end(), {"timeMode", "elapsed", "sec", secondsText(*request.timeLimit)});
        if (!request.cbcStartFile.empty()) {
            if (cbcStartNeedsNoPreprocessing(request.timeLimit)) command.argv.insert(command.argv.end(), {"preprocess", "off"});
            command.argv.insert(command.argv.end(), {"mips", request.cbcStartFile});
            command.startGiven = true;
        }
        // CBC carries out its arguments in order: the limits, gaps and start must come before
        // "solve", and "solu" after it, since it writes what the solve produced.
        command.argv.insert(command.argv.end(), {"solve", "solu", request.solutionPath});
        command.format = SolutionFormat::Cbc;
        break;
    }
    case Solver::Glpk: {
        const auto glpsol = findOnPath("glpsol");
        if (!glpsol) throw SolverError("glpsol is not on PATH (Debian package glpk-utils)");
        command.name = "GLPK";
        // --mipgap 0 is GLPK's default; said here as for the others.
        command.argv = {*glpsol, "--lp", request.modelPath, "--mipgap", "0", "-o", request.solutionPath};
        if (request.timeLimit)
            command.argv.insert(command.argv.end(), {"--tmlim", std::to_string(glpkTimeLimit(*request.timeLimit))});
        // -o makes glpsol write its printable report; the raw form has an option of its own and a
        // different reader format.
        command.format = SolutionFormat::GlpkPrint;
        break;
    }
    }
    return command;
}

}  // namespace

bool cbcStartNeedsNoPreprocessing(std::optional<double> timeLimit) {
    // The comparison is strict and needs a limit to be present: 30 s gives true, while exactly 60
    // s or no limit gives false.
    return timeLimit && *timeLimit < kCbcPreprocessedStartSeconds;
}

bool needsPortableDialect(Solver solver) { return solver != Solver::Highs; }

std::optional<Solver> solverFromName(const std::string& name) {
    if (name == "highs") return Solver::Highs;
    if (name == "cbc") return Solver::Cbc;
    if (name == "glpk") return Solver::Glpk;
    return std::nullopt;
}

long glpkTimeLimit(double seconds) {
    // Must come before the cast below, because converting a double that does not fit into a long
    // is undefined. Infinity ends up here as well.
    if (!(seconds < static_cast<double>(INT_MAX))) return INT_MAX;  // NaN too
    // 12.3 becomes 13 and 0.2 becomes 1. Zero and negative limits are raised to 1.
    return std::max(1L, static_cast<long>(std::ceil(seconds)));
}

std::string highsScriptPath() { return executableDirectory() + "/highs_solve.mjs"; }

// Repeats the lookups of solverCommand, with the same wording but without writing any file. The
// run searches PATH again, so an empty answer here describes only the moment of the check.
std::string solverMissing(Solver solver) {
    switch (solver) {
    case Solver::Highs:
        if (findOnPath("highs")) return "";
        if (!findOnPath("node")) return "HiGHS needs either a highs program or Node.js on PATH; found neither";
        if (!exists(highsScriptPath())) return "the HiGHS script " + highsScriptPath() + " is missing beside the tool";
        return "";
    case Solver::Cbc: return findOnPath("cbc") ? "" : "cbc is not on PATH (Debian package coinor-cbc)";
    case Solver::Glpk: return findOnPath("glpsol") ? "" : "glpsol is not on PATH (Debian package glpk-utils)";
    }
    return "";
}

SolverResult runSolver(const SolverRequest& request, const ModelColumns& columns) {
    const SolverCommand command = solverCommand(request);
    // Stays empty unless there is a stop file, so only the Node script is asked to stop in this
    // way. The function refers to the local command, which outlives the run.
    std::function<void(pid_t)> askToStop;
    if (!command.stopFile.empty()) {
        // WebAssembly blocks Node's event loop, so the script looks for the
        // file at HiGHS's interrupt checks.
        askToStop = [&](pid_t) {
            // The file's existence is the whole message, so it is created empty and closed at
            // once.
            const int fd = ::open(command.stopFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        };
    }
    const SolverProcessResult run = runSolverProcess(command.argv, request.stop, askToStop);
    // Both helper files go before the throws below, so a failed run does not leave them behind.
    // The stop file exists only if a stop was requested; otherwise unlink just fails, and its
    // result is ignored.
    if (!command.stopFile.empty()) ::unlink(command.stopFile.c_str());
    if (!command.optionsFile.empty()) ::unlink(command.optionsFile.c_str());
    if (!run.started)
        throw SolverError("stopped before " + command.name + " started" +
                          (run.stopCause == StopCause::Deadline ? " (the time limit had passed)" : ""));
    // The file, not the exit status, decides whether there is a result: a solver that was stopped
    // may still have written a usable solution.
    if (!exists(request.solutionPath)) {
        const std::string logEnd = lastLogLines(run.logTail, kCrashLogLines);
        // The log went by as it came, but a crash is best told from its last
        // lines, which are then far up: shown again here.
        if (run.endSignal != 0 && run.stopCause == StopCause::None && !logEnd.empty())
            std::fprintf(stderr, "gridlp: the last lines of %s's log:\n%s\n", command.name.c_str(),
                         indentedLines(logEnd).c_str());
        // A solver that crashes loses the output it had not yet flushed: CBC,
        // writing into a pipe, loses all of it.
        const std::string logWhere = logEnd.empty() ? " (it printed nothing)" : " (its log is above)";
        // The parts join into one sentence: how the solver ended, "and wrote no solution", the
        // disk note if it applies, and where the log can be found.
        throw SolverError(solverEndText(command.name, run) + " and wrote no solution" +
                          fullDiskNote(request.solutionPath, run.logTail) + logWhere);
    }
    SolverResult result;
    result.solverName = command.name;
    result.stopCause = run.stopCause;
    result.startGiven = command.startGiven;
    result.solution = readSolutionFile(request.solutionPath, command.format, columns);
    // Must follow the parsing, which assigns the whole solution and would wipe out a bound set
    // earlier.
    readBoundFromLog(request.solver, run.logTail, result.solution);
    return result;
}

}  // namespace gridlp::cli
