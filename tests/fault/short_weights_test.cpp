// A weight matrix shorter than its stated extent is the caller's fault and
// may crash the call, but the crash must come before any file is made: the
// destination keeps its earlier file and no temporary file is left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "gridlp/gridlp.h"

namespace {

using gridlp::fault::ChildOutcome;
using gridlp::fault::readFile;
using gridlp::fault::runInChild;
using gridlp::fault::ScratchDirectory;
using gridlp::fault::writeFile;

// A normal return hands back 100 + the call's status, so that it cannot be
// taken for a crash's exit status.
constexpr int kReturned = 100;

// One page of weights followed by a page that faults when read; the stated
// matrix (n x n at stride n) runs far into the guard page.
int writeFromShortMatrix(const std::string& path, bool descriptor) {
    const long page = ::sysconf(_SC_PAGESIZE);
    void* block = ::mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return 71;
    char* guard = static_cast<char*>(block) + page;
    if (::mprotect(guard, static_cast<std::size_t>(page), PROT_NONE) != 0) return 72;
    const int n = 40;
    const std::size_t held = static_cast<std::size_t>(page) / sizeof(double);
    if (held >= static_cast<std::size_t>(n) * n) return 73;
    double* weights = static_cast<double*>(block);
    for (std::size_t k = 0; k < held; ++k) weights[k] = k % 7 == 1 ? 1.0 : 0.0;

    gridlp_options options;
    gridlp_default_options(&options);
    gridlp_report report;
    int status;
    if (descriptor) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return 74;
        status = gridlp_write_model_fd(weights, n, n, &options, fd, &report);
    } else {
        status = gridlp_write_model(weights, n, n, &options, path.c_str(), &report);
    }
    return kReturned + status;
}

TEST(ShortWeights, ACrashReadingThemLeavesTheEarlierFileAndNoTemporaryFile) {
    const std::string earlier = "the earlier model\n";
    for (const bool descriptor : {false, true}) {
        SCOPED_TRACE(descriptor ? "gridlp_write_model_fd" : "gridlp_write_model");
        ScratchDirectory scratch;
        const std::string path = scratch / "model.lp";
        writeFile(path, earlier);
        const ChildOutcome outcome = runInChild([&] { return writeFromShortMatrix(path, descriptor); });
        ASSERT_TRUE(outcome.signal != 0 || outcome.exitStatus < 70 || outcome.exitStatus > 74)
            << "the child could not set up its matrix: " << outcome.exitStatus;
        // Killed by the fault (or by the sanitizer's report of it), not returned.
        EXPECT_FALSE(outcome.signal == 0 && outcome.exitStatus >= kReturned)
            << "the call returned " << outcome.exitStatus - kReturned;
        EXPECT_EQ(readFile(path), earlier) << "the descriptor got text before the weights were all read";
        EXPECT_EQ(scratch.entries(), std::vector<std::string>{"model.lp"});
    }
}

}  // namespace
