// gridlp_write_model: the run of buildLPFiles with every failure returned to
// the caller, and the output replaced atomically.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unistd.h>

#include "entry/grid_check.h"
#include "entry/model_buffer.h"
#include "entry/output_signals.h"
#include "entry/run_lock.h"
#include "entry/run_model.h"
#include "entry/weight_check.h"
#include "files/output_target.h"
#include "files/replacement_file.h"
#include "graph/graph.h"
#include "gridlp/gridlp.h"
#include "lpwriter/portable_dialect.h"

namespace {

// A text longer than the report's room loses the middle (of a long path,
// say), so that the reason at its end still shows.
void setMessage(gridlp_report* report, const std::string& text) {
    if (!report) return;
    // One byte is kept back for the terminator. With a room of 99, head is 33 and the tail is 99 -
    // 33 - 3 = 63 characters, so the shortened text fills exactly 33 + 3 + 63 = 99.
    constexpr std::size_t room = sizeof report->message - 1;
    std::string shown = text;
    if (shown.size() > room) {
        const std::size_t head = room / 3;
        shown = text.substr(0, head) + "..." + text.substr(text.size() - (room - head - 3));
    }
    // The text goes in as an argument to "%s" because it can contain a path, and a percent sign in
    // it would otherwise be read as a format.
    std::snprintf(report->message, sizeof report->message, "%s", shown.c_str());
}

// Stores the errno next to the message, with 0 for a refusal that no system call caused. It
// returns the status it was given, so callers can record and return in one statement.
int failure(gridlp_report* report, int status, int systemError, const std::string& text) {
    if (report) report->systemError = systemError;
    setMessage(report, text);
    return status;
}

std::string withReason(const std::string& what, int systemError) {
    return what + ": " + std::strerror(systemError);
}

// Runs before the lock is taken and before anything is read or opened. Besides the status it
// yields grid, filled from the options and needed by the intake later. The order matters: options
// is tested for null before its dialect and grid are read.
int checkArguments(const double* weights, int rowStride, int nodeCount, const gridlp_options* options,
                   gridlp::ModelGrid& grid, gridlp_report* report) {
    if (!options) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "no options given");
    if (nodeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "the node count is negative");
    if (nodeCount > 0 && !weights) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "no weight matrix given");
    // The stride counts doubles from one row's start to the next. It may exceed the node count,
    // which leaves padding at the end of a row, but a smaller one would make rows overlap.
    if (nodeCount > 0 && rowStride < nodeCount)
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "the row stride is smaller than the node count");
    if (options->dialect != GRIDLP_DIALECT_EXACT && options->dialect != GRIDLP_DIALECT_PORTABLE)
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "unknown dialect");
    if (const std::string problem = gridlp::modelGridFrom(options->grid, nodeCount, grid); !problem.empty())
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0, problem);
    if (gridlp_working_storage_bytes_on_grid(nodeCount, options->fillGrid, options->grid) < 0)
        return failure(report, GRIDLP_ERROR_MEMORY, ENOMEM, "the graph is too large for the working storage");
    return GRIDLP_OK;
}

// Reads the caller's weights into the working storage, before any output is
// opened or created: a matrix shorter than stated faults here, with nothing
// made yet.
int readWeights(const double* weights, int rowStride, int nodeCount, const gridlp_options& options,
                const gridlp::ModelGrid& grid, gridlp::Graph& graph, gridlp_report* report, const std::string& what) {
    try {
        // The graph belongs to the caller of this function and is handed on to writeTo, so the
        // weights are taken in once per run.
        graph = gridlp::readRunGraph(weights, rowStride, nodeCount, gridlp::runOptionsFrom(options), grid);
    } catch (const std::bad_alloc&) {
        return failure(report, GRIDLP_ERROR_MEMORY, ENOMEM, "out of memory while reading the weights for " + what);
    }
    // After the intake, so that a matrix too large for memory is refused
    // before its every pair is looked at.
    if (const std::string problem = gridlp::weightMatrixProblem(weights, rowStride, nodeCount); !problem.empty())
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0, problem);
    return GRIDLP_OK;
}

// Writes the model of the graph read to an open descriptor; the caller owns
// the descriptor. The report counts the bytes handed to the descriptor,
// whatever the outcome.
int writeTo(int fd, gridlp::Graph& graph, const gridlp_options& options, gridlp_report* report,
            const std::string& what) {
    // Declared before the writer so that it is destroyed after it: the writer is given only a raw
    // pointer to the dialect, which has to stay valid as long as the writer exists.
    std::unique_ptr<gridlp::LineTransform> dialect;
    std::unique_ptr<gridlp::LineWriter> out;
    // Called on the success path and in each handler below, so a partial write is counted too. The
    // writer can still be null when its own allocation threw, and the count then keeps its cleared
    // value.
    const auto countBytes = [&] {
        if (report && out) report->bytesWritten = static_cast<long long>(out->bytesWritten());
    };
    try {
        if (options.dialect == GRIDLP_DIALECT_PORTABLE) {
            dialect = gridlp::makePortableDialect();
            if (!dialect) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "the portable dialect is not available");
        }
        // The choice is between handing over each line as it is finished, which lets a reader
        // follow along, and collecting lines in a larger buffer, which takes fewer writes.
        if (options.flushEachLine)
            out = std::make_unique<gridlp::LineWriter>(fd, gridlp::kLineBufferSize, gridlp::Handoff::EachLine);
        else
            out = std::make_unique<gridlp::LineWriter>(fd, gridlp::modelBufferSize(), gridlp::Handoff::WhenFull);
        // Together with the cancel flag set next, this lets a run end early by way of
        // WriteStopped, caught below, instead of producing the rest of the model for a descriptor
        // that no longer takes it.
        out->setStopOnFailure(true);
        out->setCancelFlag(options.cancel);
        out->setTransform(dialect.get());
        // A flag that is already set ends the call before the model is started, so not a byte
        // reaches the descriptor.
        if (options.cancel && *options.cancel)
            return failure(report, GRIDLP_ERROR_INTERRUPTED, ECANCELED, "interrupted before writing " + what);
        const gridlp::RunSummary summary = gridlp::runModel(*out, graph, gridlp::runOptionsFrom(options));
        countBytes();
        // Row counts are filled in only after a complete run. After an exception they keep their
        // cleared values, while the byte count is still updated.
        if (report) {
            for (int family = 0; family < GRIDLP_ROW_FAMILY_COUNT; ++family)
                report->rows[family] = static_cast<long long>(summary.rows[family]);
            report->cliqueRowCount = summary.cliqueRowCount;
        }
    } catch (const gridlp::WriteStopped& stopped) {
        countBytes();
        // Cancellation arrives through the same exception as a failed write and is told apart by
        // its error code alone, so it gets its own status.
        if (stopped.systemError == ECANCELED)
            return failure(report, GRIDLP_ERROR_INTERRUPTED, ECANCELED, "interrupted while writing " + what);
        return failure(report, GRIDLP_ERROR_WRITE, stopped.systemError,
                       withReason("cannot write " + what, stopped.systemError));
    } catch (const std::bad_alloc&) {
        countBytes();
        return failure(report, GRIDLP_ERROR_MEMORY, ENOMEM, "out of memory while writing " + what);
    } catch (const gridlp::DialectError& refused) {
        countBytes();
        return failure(report, GRIDLP_ERROR_ARGUMENT, 0,
                       std::string("cannot write ") + what + " in the portable dialect: " + refused.what());
    }
    return GRIDLP_OK;
}

// Copies the process-wide results of the last intake into the report. Call it while the run lock
// is still held, or another thread's run could replace the values first. Both write calls also use
// it after a failure, so the report then shows the size of the graph as far as those globals were
// set.
void fillGlobals(gridlp_report* report) {
    if (!report) return;
    report->nNodes = nNodes;
    report->nEdges = nEdges;
    report->iMax = iMax;
    report->edgeDensity = edgeDensity;
}

// Each write call begins with this, so no count or message of an earlier call survives in a reused
// report.
void clearReport(gridlp_report* report) {
    if (report) *report = gridlp_report{};
}

// Devices, FIFOs and sockets are written in place: there is no earlier
// content to keep, and renaming a file over them would replace the device.
int writeInPlace(gridlp::Graph& graph, const gridlp_options& options, const gridlp::OutputTarget& target,
                 const std::string& shown, gridlp_report* report) {
    int fd = -1;
    // Opening can wait for a FIFO's reader, which is why the cancel flag is passed here as well as
    // to the writer.
    if (const int error = gridlp::openInPlace(target, options.cancel, fd)) {
        if (error == ECANCELED)
            return failure(report, GRIDLP_ERROR_INTERRUPTED, ECANCELED, "interrupted while waiting to open " + shown);
        return failure(report, GRIDLP_ERROR_OPEN, error, withReason("cannot open " + shown, error));
    }
    int status = writeTo(fd, graph, options, report, shown);
    // The close stands first in the condition so that it runs whatever the status. Its error is
    // reported only when the writing went well, which keeps an earlier and more telling error in
    // the report.
    if (::close(fd) != 0 && status == GRIDLP_OK) {
        // Saved at once, because building the message calls functions that may change errno.
        const int error = errno;
        status = failure(report, GRIDLP_ERROR_CLOSE, error, withReason("cannot close " + shown, error));
    }
    return status;
}

// A regular file (or none yet) is replaced whole, through a temporary file.
int replaceFile(gridlp::Graph& graph, const gridlp_options& options, const gridlp::OutputTarget& target,
                const std::string& shown, gridlp_report* report) {
    using Step = gridlp::ReplacementFile::Step;
    // Its destructor discards a temporary file that was not committed, so an exception leaving
    // this function doesn't leave one behind.
    gridlp::ReplacementFile file;
    if (const int error = file.open(target.path)) {
        // A write-protected file exists already, so the message says it can't be written rather
        // than created.
        if (file.failedStep() == Step::WriteProtected)
            return failure(report, GRIDLP_ERROR_OPEN, error, withReason("cannot write " + shown, error));
        return failure(report, GRIDLP_ERROR_OPEN, error, withReason("cannot create " + shown, error));
    }
    int status = writeTo(file.descriptor(), graph, options, report, shown);
    if (status != GRIDLP_OK) {
        // Closes and removes the temporary file. The earlier file under the destination name has
        // not been touched at this point.
        file.discard();
        if (report) report->bytesWritten = 0;  // none of it reached the destination
        return status;
    }
    // Syncs, closes and renames, in that order, so the new text takes the destination's name only
    // after it was written out. Each of these failing leaves the earlier file in place, and the
    // step that failed picks the wording below.
    if (const int error = file.commit()) {
        const char* what = file.failedStep() == Step::Sync    ? "cannot write "
                           : file.failedStep() == Step::Close ? "cannot close "
                                                              : "cannot replace ";
        status = failure(report, GRIDLP_ERROR_CLOSE, error, withReason(what + shown, error));
        if (report) report->bytesWritten = 0;
    }
    return status;
}

}  // namespace

extern "C" {

void gridlp_default_options(gridlp_options* options) {
    if (options) *options = gridlp_options{};
}

const char* gridlp_version(void) { return "0.1.0"; }

// A null grid stands for the default shape, the one used when the options name none.
long long gridlp_working_storage_bytes(int nodeCount, int fillGrid) {
    return gridlp_working_storage_bytes_on_grid(nodeCount, fillGrid, nullptr);
}

// Returns an estimate in bytes, or -1 when the count is negative, the grid is refused or the size
// can't be represented. Four nodes without filling need 8 * 16 = 128 for the matrix, 4 * 28 = 112
// for degrees and list headers, and 6 * 48 = 288 for the edges, 528 in all.
long long gridlp_working_storage_bytes_on_grid(int nodeCount, int fillGrid, const gridlp_grid* grid) {
    if (nodeCount < 0) return -1;
    gridlp::ModelGrid shape;
    if (!gridlp::modelGridFrom(grid, nodeCount, shape).empty()) return -1;
    // With filling, a dummy node for every cell the real nodes leave free.
    const long long total = fillGrid ? gridlp::modelCellCount(shape, nodeCount) : nodeCount;
    // Node numbers are ints, so a filled grid with more cells than an int can count is refused.
    if (total > std::numeric_limits<int>::max()) return -1;
    // The weight matrix, the degrees and the neighbour lists (two list
    // nodes of 24 bytes per edge at most, and a list header per node).
    const long long maxEdges = static_cast<long long>(nodeCount) * (nodeCount - 1) / 2;
    const long long matrix = total * total;
    if (total != 0 && matrix / total != total) return -1;
    // Checked before the multiplication by 8, which would overflow a signed 64-bit value from
    // about 1.15e18 entries on, that is, for a little over a thousand million nodes.
    if (matrix > std::numeric_limits<long long>::max() / 8 - 1) return -1;
    return 8 * matrix + total * (4 + 24) + maxEdges * 2 * 24;
}

// Writes to a descriptor the caller opened and leaves it open. Arguments and descriptor are
// checked first, then the lock is taken, the weights are read and the model is written.
int gridlp_write_model_fd(const double* weights, int rowStride, int nodeCount, const gridlp_options* options,
                          int fd, gridlp_report* report) {
    clearReport(report);
    gridlp::ModelGrid grid;
    if (const int status = checkArguments(weights, rowStride, nodeCount, options, grid, report)) return status;
    if (fd < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, EBADF, "invalid file descriptor");
    // Covers everything down to fillGlobals, since the run's results pass through globals. The
    // signal guard below is built after the lock and so is released before it.
    const std::lock_guard<std::recursive_mutex> oneRunAtATime(gridlp::runLock());
    const gridlp::OutputSignalsHeld signalsHeld;
    gridlp::Graph graph;
    int status = readWeights(weights, rowStride, nodeCount, *options, grid, graph, report, "the model");
    if (status == GRIDLP_OK) status = writeTo(fd, graph, *options, report, "the model");
    fillGlobals(report);
    return status;
}

int gridlp_write_model(const double* weights, int rowStride, int nodeCount, const gridlp_options* options,
                       const char* path, gridlp_report* report) {
    clearReport(report);
    if (!path || !*path) return failure(report, GRIDLP_ERROR_ARGUMENT, 0, "no output path given");
    gridlp::ModelGrid grid;
    if (const int status = checkArguments(weights, rowStride, nodeCount, options, grid, report)) return status;
    const std::string shown(path);
    gridlp::OutputTarget target;
    // Settled before the lock and the intake, so a path that can't be used costs neither waiting
    // nor memory.
    if (const int error = gridlp::resolveOutput(shown, target)) {
        // A directory is something that exists, hence "write"; the other errors keep the path from
        // being reached.
        const char* what = error == EISDIR ? "cannot write " : "cannot create ";
        return failure(report, GRIDLP_ERROR_OPEN, error, withReason(what + shown, error));
    }

    const std::lock_guard<std::recursive_mutex> oneRunAtATime(gridlp::runLock());
    const gridlp::OutputSignalsHeld signalsHeld;
    gridlp::Graph graph;
    int status = readWeights(weights, rowStride, nodeCount, *options, grid, graph, report, shown);
    // The destination has not been opened yet, so refused weights can't truncate or replace it.
    if (status != GRIDLP_OK) {
        fillGlobals(report);
        return status;
    }
    switch (target.kind) {
    case gridlp::OutputTarget::Kind::Descriptor:
        // The descriptor belongs to this process and was open before the call, so it is written to
        // and not closed.
        status = writeTo(target.descriptor, graph, *options, report, shown);
        break;
    case gridlp::OutputTarget::Kind::InPlace:
        status = writeInPlace(graph, *options, target, shown, report);
        break;
    case gridlp::OutputTarget::Kind::ReplaceFile:
        status = replaceFile(graph, *options, target, shown, report);
        break;
    }
    // Still under the lock, and reached by all three kinds of target, whether the writing
    // succeeded or not.
    fillGlobals(report);
    return status;
}

}  // extern "C"
