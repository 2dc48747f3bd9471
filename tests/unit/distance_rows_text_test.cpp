// The distance rows are reused from pair to pair and patched where j stands;
// these cases cross every change the patching must notice: a new pass, a new
// i, and j or i gaining a digit (9 -> 10, 99 -> 100).
#include <gtest/gtest.h>

#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "graph/graph.h"
#include "lpwriter/line_writer.h"
#include "lpwriter/model_steps.h"

namespace {

// The row as the pass table states it, formatted from scratch.
std::string expectedRow(int pass, int i, int j, int side) {
    static const char* const kSigns[4][4] = {
        {"+ ", "- ", "+ ", "- "}, {"+ ", "- ", "- ", "+ "}, {"- ", "+ ", "- ", "+ "}, {"- ", "+ ", "+ ", "- "}};
    std::string row = "+ d_" + std::to_string(i) + "_" + std::to_string(j) + " ";
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const std::string cell = "_" + std::to_string(r) + "_" + std::to_string(c) + " ";
            for (int term = 0; term < 4; ++term) {
                row += kSigns[pass][term];
                row += std::to_string(term < 2 ? r : c);
                row += "x_" + std::to_string(term % 2 == 0 ? i : j) + cell;
            }
        }
    }
    return row + ">= 0";
}

std::vector<std::string> writtenDistanceRows(int nodeCount, int side) {
    gridlp::Graph graph;
    graph.nodeCount = nodeCount;
    graph.totalNodes = nodeCount;
    // The rows depend on n and the side alone, so a small side keeps many
    // nodes cheap.
    graph.gridSide = side;
    graph.shape = gridlp::GridShape::square(side);
    const int fd = ::memfd_create("distance-rows", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    {
        gridlp::LineWriter out(fd);
        gridlp::writeDistanceRows(out, graph);
        out.finish();
    }
    std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    ::close(fd);
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "last row without its line break";
        if (end == std::string::npos) break;
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

TEST(DistanceRowsText, EveryRowMatchesThePassTable) {
    struct Case {
        int nodeCount;
        int side;
    };
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{12, 5}, Case{102, 2}}) {
        const auto rows = writtenDistanceRows(c.nodeCount, c.side);
        const int pairs = c.nodeCount * (c.nodeCount - 1) / 2;
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(4 * pairs)) << "n = " << c.nodeCount;
        std::size_t at = 0;
        for (int pass = 0; pass < 4; ++pass)
            for (int i = 0; i + 1 < c.nodeCount; ++i)
                for (int j = i + 1; j < c.nodeCount; ++j, ++at)
                    ASSERT_EQ(rows[at], expectedRow(pass, i, j, c.side))
                        << "n = " << c.nodeCount << ", pass " << pass + 1 << ", pair " << i << " " << j;
    }
}

}  // namespace
