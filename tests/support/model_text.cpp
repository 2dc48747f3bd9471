/*
 * Sends a write into an anonymous in-memory file and reads the bytes back as a string, so tests
 * see exactly what reached the descriptor. The model functions all lead to runText, which installs
 * the line transform before runModel writes; modelText passes nullptr and portableModelText a
 * dialect. modelRows goes one step further and splits the text, throwing when it cannot.
 */
#include "support/model_text.h"

#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include "entry/run_model.h"
#include "lpwriter/line_writer.h"
#include "lpwriter/portable_dialect.h"
#include "support/lp_rows.h"

namespace gridlp::testing {

RunOptions modeOptions(int cutMode, bool fillGrid) {
    RunOptions options;
    options.cutMode = cutMode;
    options.fillGrid = fillGrid;
    return options;
}

std::string writtenText(const std::function<void(LineWriter&)>& write) {
    const int fd = ::memfd_create("gridlp-test-output", MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    // The writer is scoped inside the try, so it is destroyed while fd is still open, both after
    // finish and when write throws.
    try {
        LineWriter out(fd);
        write(out);
        out.finish();
    } catch (...) {
        ::close(fd);
        throw;
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        // pread takes its own offset, so the position lseek left at the end does not matter, and a
        // short read resumes at done.
        const ssize_t got = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return text;
}

namespace {

std::string runText(const double* weights, int rowStride, int nodeCount, const RunOptions& options,
                    LineTransform* dialect) {
    return writtenText([&](LineWriter& out) {
        out.setTransform(dialect);
        runModel(out, weights, rowStride, nodeCount, options);
    });
}

}  // namespace

std::string modelText(const double* weights, int rowStride, int nodeCount, const RunOptions& options) {
    return runText(weights, rowStride, nodeCount, options, nullptr);
}

std::string portableModelText(const Matrix& matrix, const RunOptions& options) {
    // Kept in a local because runText receives only the raw pointer, which must stay valid for the
    // whole run.
    const auto dialect = makePortableDialect();
    return runText(matrix.values.data(), matrix.n, matrix.n, options, dialect.get());
}

std::string modelText(const Matrix& matrix, const RunOptions& options) {
    return modelText(matrix.values.data(), matrix.n, matrix.n, options);
}

std::vector<std::string> modelRows(const Matrix& matrix, const RunOptions& options) {
    std::string error;
    const auto model = splitModel(modelText(matrix, options), &error);
    if (!model) throw std::runtime_error("model does not split: " + error);
    return model->rows;
}

}  // namespace gridlp::testing
