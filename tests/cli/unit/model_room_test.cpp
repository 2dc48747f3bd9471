// The floor put on a model's size before it is written: never above the
// real size in the dialect written (or a graph that fits would be refused),
// and close enough to it to catch the graphs whose model cannot fit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "gridlp/gridlp.h"
#include "solving/model_room.h"

namespace gridlp::cli {
namespace {

// Bytes of the model of a path on n nodes, as the library writes it.
long long modelBytes(int n, int dialect, int cutMode, int fillGrid) {
    std::vector<double> weights(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i + 1 < n; ++i) weights[i * n + i + 1] = weights[(i + 1) * n + i] = 1.0;
    gridlp_options options;
    gridlp_default_options(&options);
    options.cutMode = cutMode;
    options.fillGrid = fillGrid;
    options.dialect = dialect;
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    gridlp_report report{};
    EXPECT_EQ(gridlp_write_model_fd(weights.data(), n, n, &options, fd, &report), GRIDLP_OK) << report.message;
    ::close(fd);
    return report.bytesWritten;
}

TEST(ModelRoom, TheFloorLiesBelowTheRealSizeInEachDialectAndNearIt) {
    for (const int dialect : {GRIDLP_DIALECT_EXACT, GRIDLP_DIALECT_PORTABLE}) {
        for (int n = 2; n <= 64; ++n) {
            SCOPED_TRACE(testing::Message() << "dialect " << dialect << ", n = " << n);
            const double floor = modelBytesAtLeast(n, dialect);
            const double base = static_cast<double>(modelBytes(n, dialect, -1, 0));
            EXPECT_LE(floor, base);
            // The base model beyond these rows is its objective, bounds and
            // section heads: a few per cent at most once the grid has cells
            // enough.
            EXPECT_GE(floor, (n < 10 ? 0.8 : 0.96) * base);
            if (n == 9 || n == 30) {  // the optional rows and the dummy nodes only add
                EXPECT_LE(floor, static_cast<double>(modelBytes(n, dialect, 2, 0)));
                EXPECT_LE(floor, static_cast<double>(modelBytes(n, dialect, 0, 1)));
            }
        }
    }
}

TEST(ModelRoom, RefusesOnlyWhatCannotFit) {
    EXPECT_EQ(modelRoomProblem(10, GRIDLP_DIALECT_PORTABLE, "/", "advice"), "");
    // Two hundred thousand nodes make a model of zettabytes.
    const std::string problem = modelRoomProblem(200000, GRIDLP_DIALECT_EXACT, "/", "set TMPDIR elsewhere");
    EXPECT_NE(problem.find("the model of 200000 nodes takes at least"), std::string::npos) << problem;
    EXPECT_NE(problem.find("(set TMPDIR elsewhere)"), std::string::npos) << problem;
    // Nothing is known of a directory that does not exist: the write tells.
    EXPECT_EQ(modelRoomProblem(200000, GRIDLP_DIALECT_EXACT, "/no such directory", "advice"), "");
}

}  // namespace
}  // namespace gridlp::cli
