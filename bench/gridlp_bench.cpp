// The benchmark's host program: it calls the shared library the way a host
// does (buildLPFiles through the public header) and prints one JSON object per
// measurement for bench/run to tabulate.
//
//   gridlp_bench write CASE PATH        write the model of CASE to PATH (buildLPFiles)
//   gridlp_bench write-api CASE PATH    the same through gridlp_write_model
//   gridlp_bench matrix CASE PATH       the weight matrix, for the peer
//   gridlp_bench graph CASE PATH        the weight matrix as the tool reads it
//   gridlp_bench limit CASE DIR REPS    buildLPFiles against plain large writes
//   gridlp_bench api CASE DIR REPS      the API's two entries against plain
//                                       writes, and plain writes synced
//   gridlp_bench memory CASE DIR        peak resident memory of a writing child
//                                       (through gridlp_write_model)
//   gridlp_bench smoke DIR              one tiny case end to end
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_graphs.h"
#include "gridlp/gridlp.h"
#include "model_files.h"

namespace gb = gridlp::bench;

namespace {

// Large enough that the copy costs a few system calls per hundred megabytes.
constexpr std::size_t kPlainChunk = std::size_t{1} << 22;

// The case is taken by non-const reference only because buildLPFiles takes
// plain pointers; it reads the matrix and never writes it.
void writeModel(gb::BenchCase& benchCase, const std::string& path) {
    int n = benchCase.nodeCount;
    int stride = n;
    int cutMode = benchCase.cutMode;
    int off = 0;
    int fill = benchCase.fillGrid ? 1 : 0;
    std::string pathCopy = path;
    char* fileName = pathCopy.data();
    buildLPFiles(benchCase.weights.data(), nullptr, &stride, &n, nullptr, &cutMode, &off, &off, &off, &off, &off,
                 &fill, &off, &fileName);
}

gridlp_options apiOptions(const gb::BenchCase& benchCase) {
    gridlp_options options;
    gridlp_default_options(&options);
    options.cutMode = benchCase.cutMode;
    options.fillGrid = benchCase.fillGrid ? 1 : 0;
    return options;
}

bool writeModelApi(const gb::BenchCase& benchCase, const std::string& path) {
    const gridlp_options options = apiOptions(benchCase);
    gridlp_report report;
    const int n = benchCase.nodeCount;
    if (gridlp_write_model(benchCase.weights.data(), n, n, &options, path.c_str(), &report) == GRIDLP_OK)
        return true;
    std::fprintf(stderr, "gridlp_bench: %s\n", report.message);
    return false;
}

// gridlp_write_model_fd into a new file: open, write, close, as a host does.
bool writeModelFd(const gb::BenchCase& benchCase, const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const gridlp_options options = apiOptions(benchCase);
    gridlp_report report;
    const int n = benchCase.nodeCount;
    const bool ok = gridlp_write_model_fd(benchCase.weights.data(), n, n, &options, fd, &report) == GRIDLP_OK;
    if (!ok) std::fprintf(stderr, "gridlp_bench: %s\n", report.message);
    return ::close(fd) == 0 && ok;
}

// Working storage the run needs: the N x N matrix, the degrees, N list heads
// and a list node (two pointers and an int, 32 bytes from malloc) per
// neighbour entry.
long long modelStorageBytes(const gb::BenchCase& benchCase) {
    long long side = 2;
    while (side * side < benchCase.nodeCount) ++side;
    ++side;
    const long long total = benchCase.fillGrid ? side * side : benchCase.nodeCount;
    return 8 * total * total + 4 * total + 24 * total + 2LL * benchCase.edgeCount * 32;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "gridlp_bench: %s\n", message.c_str());
    return 2;
}

int limitCommand(gb::BenchCase& benchCase, const std::string& dir, int reps) {
    const std::string modelPath = dir + "/limit-model.lp";
    const std::string copyPath = dir + "/limit-copy.lp";
    writeModel(benchCase, modelPath);
    bool ok = false;
    const std::string bytes = gb::readWholeFile(modelPath, &ok);
    if (!ok) return fail("cannot read back " + modelPath);

    const std::vector<std::size_t> ends = gb::lineEnds(bytes);
    std::vector<double> libraryTimes;
    std::vector<double> plainTimes;
    std::vector<double> lineTimes;
    // Interleaved, so that a slow spell of the machine hits both sides.
    for (int rep = 0; rep < reps; ++rep) {
        ::unlink(modelPath.c_str());
        auto start = std::chrono::steady_clock::now();
        writeModel(benchCase, modelPath);
        libraryTimes.push_back(gb::secondsSince(start));

        ::unlink(copyPath.c_str());
        start = std::chrono::steady_clock::now();
        if (!gb::writePlain(copyPath, bytes, kPlainChunk)) return fail("plain write failed");
        plainTimes.push_back(gb::secondsSince(start));

        ::unlink(copyPath.c_str());
        start = std::chrono::steady_clock::now();
        if (!gb::writeLineByLine(copyPath, bytes, ends)) return fail("line-by-line write failed");
        lineTimes.push_back(gb::secondsSince(start));
    }
    const std::string last = gb::readWholeFile(modelPath, &ok);
    const bool identical = ok && last == bytes;
    ::unlink(modelPath.c_str());
    ::unlink(copyPath.c_str());

    const double library = gb::median(libraryTimes);
    const double plain = gb::median(plainTimes);
    const double lines = gb::median(lineTimes);
    std::printf("{\"case\": \"%s\", \"bytes\": %zu, \"library_s\": %.6f, \"plain_s\": %.6f, "
                "\"line_writes_s\": %.6f, "
                "\"library_mb_s\": %.1f, \"plain_mb_s\": %.1f, \"ratio\": %.3f, \"reps\": %d, "
                "\"same_bytes_every_run\": %s}\n",
                benchCase.text.c_str(), bytes.size(), library, plain, lines,
                static_cast<double>(bytes.size()) / library / 1e6,
                static_cast<double>(bytes.size()) / plain / 1e6, library / plain, reps,
                identical ? "true" : "false");
    return identical ? 0 : fail("the model differed between runs");
}

// The API's two entries, each against what its bytes cost at the least: the
// descriptor entry against plain large writes of the same bytes to a new file,
// the path entry (temporary file, fsync, rename) against the same bytes
// written and fsynced. The descriptor entry into /dev/null, where the kernel
// copies nothing, is the formatting alone.
int apiCommand(gb::BenchCase& benchCase, const std::string& dir, int reps) {
    const std::string referencePath = dir + "/api-reference.lp";
    const std::string modelPath = dir + "/api-model.lp";
    const std::string copyPath = dir + "/api-copy.lp";
    writeModel(benchCase, referencePath);
    bool ok = false;
    const std::string bytes = gb::readWholeFile(referencePath, &ok);
    ::unlink(referencePath.c_str());
    if (!ok) return fail("cannot read back " + referencePath);

    std::vector<double> fdTimes, plainTimes, pathTimes, syncedTimes, formatTimes;
    bool identical = true;
    for (int rep = 0; rep < reps; ++rep) {
        ::unlink(modelPath.c_str());
        auto start = std::chrono::steady_clock::now();
        if (!writeModelFd(benchCase, modelPath)) return fail("gridlp_write_model_fd failed");
        fdTimes.push_back(gb::secondsSince(start));
        identical = identical && gb::readWholeFile(modelPath, &ok) == bytes && ok;

        ::unlink(copyPath.c_str());
        start = std::chrono::steady_clock::now();
        if (!gb::writePlain(copyPath, bytes, kPlainChunk)) return fail("plain write failed");
        plainTimes.push_back(gb::secondsSince(start));

        ::unlink(modelPath.c_str());
        start = std::chrono::steady_clock::now();
        if (!writeModelApi(benchCase, modelPath)) return fail("gridlp_write_model failed");
        pathTimes.push_back(gb::secondsSince(start));
        identical = identical && gb::readWholeFile(modelPath, &ok) == bytes && ok;

        ::unlink(copyPath.c_str());
        start = std::chrono::steady_clock::now();
        if (!gb::writePlainSynced(copyPath, bytes, kPlainChunk)) return fail("synced write failed");
        syncedTimes.push_back(gb::secondsSince(start));

        start = std::chrono::steady_clock::now();
        if (!writeModelFd(benchCase, "/dev/null")) return fail("gridlp_write_model_fd to /dev/null failed");
        formatTimes.push_back(gb::secondsSince(start));
    }
    ::unlink(modelPath.c_str());
    ::unlink(copyPath.c_str());
    std::printf("{\"case\": \"%s\", \"bytes\": %zu, \"fd_s\": %.6f, \"plain_s\": %.6f, \"path_s\": %.6f, "
                "\"synced_s\": %.6f, \"format_s\": %.6f, \"reps\": %d, \"same_bytes_every_run\": %s}\n",
                benchCase.text.c_str(), bytes.size(), gb::median(fdTimes), gb::median(plainTimes),
                gb::median(pathTimes), gb::median(syncedTimes), gb::median(formatTimes), reps,
                identical ? "true" : "false");
    return identical ? 0 : fail("the API's model differed from buildLPFiles'");
}

int memoryCommand(const char* self, const gb::BenchCase& benchCase, const std::string& dir) {
    const std::string path = dir + "/memory-model.lp";
    const pid_t child = ::fork();
    if (child < 0) return fail(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        // A fresh process image, so the peak is that of a host writing this one case.
        ::execl(self, self, "write-api", benchCase.text.c_str(), path.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) return fail("wait4 failed");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("the writing child failed");
    bool ok = false;
    const std::size_t bytes = gb::readWholeFile(path, &ok).size();
    ::unlink(path.c_str());
    const long long peak = static_cast<long long>(usage.ru_maxrss) * 1024;  // KiB on Linux
    const long long storage = modelStorageBytes(benchCase);
    // The child's own CPU time, split: user is the writer's formatting, system
    // is the kernel taking the lines.
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    std::printf("{\"case\": \"%s\", \"bytes\": %zu, \"peak_rss\": %lld, \"storage\": %lld, "
                "\"limit\": %lld, \"user_s\": %.3f, \"system_s\": %.3f}\n",
                benchCase.text.c_str(), bytes, peak, storage, storage + (32LL << 20), seconds(usage.ru_utime),
                seconds(usage.ru_stime));
    return 0;
}

int matrixCommand(const gb::BenchCase& benchCase, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return fail("cannot create " + path);
    const int n = benchCase.nodeCount;
    std::fprintf(file, "%d %d\n", n, benchCase.fillGrid ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            std::fprintf(file, "%s%.17g", j ? " " : "", benchCase.weights[static_cast<std::size_t>(i * n + j)]);
        std::fputc('\n', file);
    }
    return std::fclose(file) == 0 ? 0 : fail("cannot write " + path);
}

// The matrix alone, blank-separated, every weight exact: the tool's matrix
// reader makes the same graph of it.
int graphCommand(const gb::BenchCase& benchCase, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return fail("cannot create " + path);
    const int n = benchCase.nodeCount;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            std::fprintf(file, "%s%.17g", j ? " " : "", benchCase.weights[static_cast<std::size_t>(i * n + j)]);
        std::fputc('\n', file);
    }
    return std::fclose(file) == 0 ? 0 : fail("cannot write " + path);
}

std::optional<gb::BenchCase> caseOrComplain(const char* text) {
    std::string error;
    auto benchCase = gb::makeCase(text, &error);
    if (!benchCase) fail(error);
    return benchCase;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "smoke" && argc == 3) {
        // Tiny, but through every path: two limit runs and a memory child.
        auto benchCase = caseOrComplain("random0.3/6/0/1");
        if (!benchCase) return 2;
        const int limit = limitCommand(*benchCase, argv[2], 2);
        const int api = limit != 0 ? limit : apiCommand(*benchCase, argv[2], 2);
        return api != 0 ? api : memoryCommand(argv[0], *benchCase, argv[2]);
    }
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: gridlp_bench write|write-api|matrix|graph CASE PATH | limit|api CASE DIR REPS | "
                     "memory CASE DIR | smoke DIR\n"
                     "CASE: KIND/N/CUTMODE/FILL, KIND random<density>, complete or torus\n");
        return 2;
    }
    auto benchCase = caseOrComplain(argv[2]);
    if (!benchCase) return 2;
    if (command == "write") {
        writeModel(*benchCase, argv[3]);
        return 0;
    }
    if (command == "write-api") return writeModelApi(*benchCase, argv[3]) ? 0 : 1;
    if (command == "matrix") return matrixCommand(*benchCase, argv[3]);
    if (command == "graph") return graphCommand(*benchCase, argv[3]);
    if (command == "api" && argc == 5) return apiCommand(*benchCase, argv[3], std::atoi(argv[4]));
    if (command == "memory") return memoryCommand(argv[0], *benchCase, argv[3]);
    if (command == "limit" && argc == 5) return limitCommand(*benchCase, argv[3], std::atoi(argv[4]));
    return fail("unknown command " + command);
}
