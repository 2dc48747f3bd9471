// gridlp_write_model: the run of buildLPFiles with every failure returned to
// the caller, and the output replaced atomically.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "entry/run_model.h"
#include "graph/graph.h"
#include "gridlp/gridlp.h"
#include "lpwriter/portable_dialect.h"

namespace {

void setMessage(gridlp_report* report, const std::string& text) {
    if (!report) return;
    std::snprintf(report->message, sizeof report->message, "%s", text.c_str());
}

int failure(gridlp_report* report, int status, int systemError, const std::string& text) {
    if (report) report->systemError = systemError;
    setMessage(report, text);
    return status;
}

std::string withReason(const std::string& what, int systemError) {
    return what + ": " + std::strerror(systemError);
}

gridlp::RunOptions runOptionsFrom(const gridlp_options& options) {
    gridlp::RunOptions run;
    run.cutMode = options.cutMode;
    run.optTriangleRows = options.optTriangleRows;
    run.optCliqueCuts = options.optCliqueCuts;
    run.optSymmetry = options.optSymmetry;
    run.optStarCuts = options.optStarCuts;
    run.optFiveNodeCuts = options.optFiveNodeCuts;
    run.optNeighbourhoodCuts = options.optNeighbourhoodCuts;
    run.fillGrid = options.fillGrid != 0;
    return run;
}

int checkArguments(const double* weights, int rowStride, int nodeCount, const gridlp_options* options,
                   gridlp_report* report) {
    if (!options) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "no options given");
    if (nodeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "the node count is negative");
    if (nodeCount > 0 && !weights) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "no weight matrix given");
    if (nodeCount > 0 && rowStride < nodeCount)
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "the row stride is smaller than the node count");
    if (options->dialect != GRIDLP_DIALECT_EXACT && options->dialect != GRIDLP_DIALECT_PORTABLE)
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "unknown dialect");
    if (gridlp_working_storage_bytes(nodeCount, options->fillGrid) < 0)
        return failure(report, GRIDLP_ERROR_MEMORY, ENOMEM, "the graph is too large for the working storage");
    return GRIDLP_OK;
}

// Writes the model to an open descriptor; the caller owns the descriptor.
int writeTo(int fd, const double* weights, int rowStride, int nodeCount, const gridlp_options& options,
            gridlp_report* report, const std::string& what) {
    std::unique_ptr<gridlp::LineTransform> dialect;
    try {
        if (options.dialect == GRIDLP_DIALECT_PORTABLE) {
            dialect = gridlp::makePortableDialect();
            if (!dialect) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "the portable dialect is not available");
        }
        gridlp::LineWriter out(fd);
        out.setStopOnFailure(true);
        out.setCancelFlag(options.cancel);
        out.setTransform(dialect.get());
        if (options.cancel && *options.cancel)
            return failure(report, GRIDLP_ERROR_INTERRUPTED, ECANCELED, "interrupted before writing " + what);
        const gridlp::RunSummary summary = gridlp::runModel(out, weights, rowStride, nodeCount,
                                                            runOptionsFrom(options));
        if (report) {
            report->bytesWritten = static_cast<long long>(out.bytesWritten());
            for (int family = 0; family < GRIDLP_ROW_FAMILY_COUNT; ++family)
                report->rows[family] = static_cast<long long>(summary.rows[family]);
            report->cliqueRowCount = summary.cliqueRowCount;
        }
    } catch (const gridlp::WriteStopped& stopped) {
        if (stopped.systemError == ECANCELED)
            return failure(report, GRIDLP_ERROR_INTERRUPTED, ECANCELED, "interrupted while writing " + what);
        return failure(report, GRIDLP_ERROR_WRITE, stopped.systemError,
                       withReason("cannot write " + what, stopped.systemError));
    } catch (const std::bad_alloc&) {
        return failure(report, GRIDLP_ERROR_MEMORY, ENOMEM, "out of memory while writing " + what);
    } catch (const gridlp::DialectError& refused) {
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0,
                       std::string("cannot write ") + what + " in the portable dialect: " + refused.what());
    }
    return GRIDLP_OK;
}

void fillGlobals(gridlp_report* report) {
    if (!report) return;
    report->nNodes = nNodes;
    report->nEdges = nEdges;
    report->iMax = iMax;
    report->edgeDensity = edgeDensity;
}

void clearReport(gridlp_report* report) {
    if (report) *report = gridlp_report{};
}

// A fresh name beside the destination, so that the final rename stays on
// one filesystem. A long base name is shortened so that the temporary name
// still fits the filesystem's limit on names.
int createTemporary(const std::string& path, std::string& temporaryPath) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    constexpr std::size_t kBaseRoom = 160;  // leaves room for the suffix below any 255-byte limit
    if (base.size() > kBaseRoom) base.resize(kBaseRoom);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u-%ld", static_cast<long>(::getpid()), ++counter,
                      static_cast<long>(std::time(nullptr)) + attempt);
        temporaryPath = directory + "." + base + suffix;
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file a rename must replace: the target of a symbolic link (so that the
// link keeps pointing at the model, as when writing through it), else path.
std::string replacedPath(const std::string& path) {
    struct stat link{};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;  // a dangling link: rename replaces the link itself
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Makes the rename itself durable; a directory that cannot be synced is
// not an error of the run.
void syncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Devices, pipes and sockets (/dev/null, /dev/stdout, a FIFO) are written in
// place: there is no earlier content to keep, and renaming a regular file
// over them would replace the device.
int writeInPlace(const double* weights, int rowStride, int nodeCount, const gridlp_options& options,
                 const std::string& target, gridlp_report* report) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return failure(report, GRIDLP_ERROR_OPEN, error, withReason("cannot open " + target, error));
    }
    int status = writeTo(fd, weights, rowStride, nodeCount, options, report, target);
    fillGlobals(report);
    if (::close(fd) != 0 && status == GRIDLP_OK) {
        const int error = errno;
        status = failure(report, GRIDLP_ERROR_CLOSE, error, withReason("cannot close " + target, error));
    }
    return status;
}

}  // namespace

extern "C" {

void gridlp_default_options(gridlp_options* options) {
    if (options) *options = gridlp_options{};
}

const char* gridlp_version(void) { return "0.1.0"; }

long long gridlp_working_storage_bytes(int nodeCount, int fillGrid) {
    if (nodeCount < 0) return -1;
    const long long side = gridlp::gridSideFor(nodeCount);
    const long long total = fillGrid ? side * side : nodeCount;
    if (total > std::numeric_limits<int>::max()) return -1;
    // The weight matrix, the degrees and the neighbour lists (two list
    // nodes of 24 bytes per edge at most, and a list header per node).
    const long long maxEdges = static_cast<long long>(nodeCount) * (nodeCount - 1) / 2;
    const long long matrix = total * total;
    if (total != 0 && matrix / total != total) return -1;
    if (matrix > std::numeric_limits<long long>::max() / 8 - 1) return -1;
    return 8 * matrix + total * (4 + 24) + maxEdges * 2 * 24;
}

int gridlp_write_model_fd(const double* weights, int rowStride, int nodeCount, const gridlp_options* options,
                          int fd, gridlp_report* report) {
    clearReport(report);
    if (const int status = checkArguments(weights, rowStride, nodeCount, options, report)) return status;
    if (fd < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, EBADF, "invalid file descriptor");
    const int status = writeTo(fd, weights, rowStride, nodeCount, *options, report, "the model");
    fillGlobals(report);
    return status;
}

int gridlp_write_model(const double* weights, int rowStride, int nodeCount, const gridlp_options* options,
                       const char* path, gridlp_report* report) {
    clearReport(report);
    if (!path || !*path) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "no output path given");
    if (const int status = checkArguments(weights, rowStride, nodeCount, options, report)) return status;
    const std::string target(path);

    struct stat existing{};
    if (::stat(path, &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return failure(report, GRIDLP_ERROR_OPEN, EISDIR, withReason("cannot write " + target, EISDIR));
        if (!S_ISREG(existing.st_mode))
            return writeInPlace(weights, rowStride, nodeCount, *options, target, report);
    }

    const std::string replaced = replacedPath(target);
    std::string temporary;
    const int fd = createTemporary(replaced, temporary);
    if (fd < 0) {
        const int error = errno;
        return failure(report, GRIDLP_ERROR_OPEN, error, withReason("cannot create " + target, error));
    }

    // The model replaces the earlier file with the earlier file's permissions.
    struct stat earlier{};
    if (::stat(replaced.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode))
        ::fchmod(fd, earlier.st_mode & 07777);

    int status = writeTo(fd, weights, rowStride, nodeCount, *options, report, target);
    fillGlobals(report);
    if (status == GRIDLP_OK && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        status = failure(report, GRIDLP_ERROR_CLOSE, error, withReason("cannot write " + target, error));
    }
    if (::close(fd) != 0 && status == GRIDLP_OK) {
        const int error = errno;
        status = failure(report, GRIDLP_ERROR_CLOSE, error, withReason("cannot close " + target, error));
    }
    if (status == GRIDLP_OK && ::rename(temporary.c_str(), replaced.c_str()) != 0) {
        const int error = errno;
        status = failure(report, GRIDLP_ERROR_CLOSE, error, withReason("cannot replace " + target, error));
    }
    if (status != GRIDLP_OK)
        ::unlink(temporary.c_str());
    else
        syncDirectoryOf(replaced);
    return status;
}

}  // extern "C"
