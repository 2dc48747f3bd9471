// The floor `solve` puts on a model's size before writing it: never above the
// real size (or a graph that fits would be refused), and close enough to it
// to catch the graphs whose model cannot fit.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "gridlp/gridlp.h"
#include "solve/model_room.h"

namespace gridlp::cli {
namespace {

// Bytes of the base model of a path on n nodes, as the library writes it.
long long baseModelBytes(int n) {
    std::vector<double> weights(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i + 1 < n; ++i) weights[i * n + i + 1] = weights[(i + 1) * n + i] = 1.0;
    gridlp_options options;
    gridlp_default_options(&options);
    options.cutMode = -1;
    const int fd = ::memfd_create("gridlp-room", MFD_CLOEXEC);
    gridlp_report report{};
    EXPECT_EQ(gridlp_write_model_fd(weights.data(), n, n, &options, fd, &report), GRIDLP_OK) << report.message;
    ::close(fd);
    return report.bytesWritten;
}

TEST(ModelRoom, TheFloorLiesBelowTheRealSizeAndNearIt) {
    for (const int n : {2, 3, 5, 9, 10, 11, 17, 26, 40, 64}) {
        SCOPED_TRACE(n);
        const double floor = modelBytesAtLeast(n);
        const double real = static_cast<double>(baseModelBytes(n));
        EXPECT_LE(floor, real);
        EXPECT_GE(floor, 0.5 * real);
    }
}

TEST(ModelRoom, RefusesOnlyWhatCannotFit) {
    EXPECT_EQ(modelRoomProblem(10, "/"), "");
    // Two hundred thousand nodes make a model of zettabytes.
    const std::string problem = modelRoomProblem(200000, "/");
    EXPECT_NE(problem.find("the model of 200000 nodes takes at least"), std::string::npos) << problem;
    EXPECT_NE(problem.find("set TMPDIR"), std::string::npos) << problem;
}

}  // namespace
}  // namespace gridlp::cli
