#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <unistd.h>

#include "entry/run_lock.h"
#include "entry/run_model.h"
#include "gridlp/gridlp.h"

namespace {

[[noreturn]] void cannotOpen(const char* path) {
    std::fputs("ERROR: Can't open output file !", stdout);
    if (path) std::fputs(path, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace

extern "C" void buildLPFiles(double* weights, void* /*spareArg2*/, int* rowStride, int* nodeCount,
                             void* /*spareArg5*/, int* cutMode, int* optTriangleRows,
                             int* optCliqueCuts, int* optSymmetry, int* optStarCuts,
                             int* optFiveNodeCuts, int* fillGrid, int* optNeighbourhoodCuts,
                             char** fileName) {
    // The arguments by name, as the error-returning API takes them.
    gridlp_options given{};
    given.cutMode = *cutMode;
    given.optTriangleRows = *optTriangleRows;
    given.optCliqueCuts = *optCliqueCuts;
    given.optSymmetry = *optSymmetry;
    given.optStarCuts = *optStarCuts;
    given.optFiveNodeCuts = *optFiveNodeCuts;
    given.optNeighbourhoodCuts = *optNeighbourhoodCuts;
    given.fillGrid = *fillGrid;

    const std::lock_guard<std::recursive_mutex> oneRunAtATime(gridlp::runLock());
    const char* path = *fileName;
    if (!path) cannotOpen(nullptr);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) cannotOpen(path);

    // Write failures are not reported here: the run goes on to the end and
    // the file holds what could be written.
    try {
        gridlp::LineWriter out(fd);
        gridlp::runModel(out, weights, *rowStride, *nodeCount, gridlp::runOptionsFrom(given));
    } catch (const std::bad_alloc&) {
        // Out of memory: the working storage is already released by the
        // unwinding; the file keeps what was written.
    }
    ::close(fd);
}
