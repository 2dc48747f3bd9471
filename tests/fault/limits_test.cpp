// Limits: a very long line (the objective of a complete graph on 300 nodes)
// and a very large file (the base model on 150 nodes, about 400 MB), each
// written by a process of its own whose peak memory must stay within the
// working matrix plus a fixed allowance, however large the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"

namespace {

using gridlp::fault::ChildOutcome;
using gridlp::fault::runProgram;
using gridlp::fault::ScratchDirectory;

constexpr long long kMemoryAllowance = 32LL << 20;

long long digits(long long value) {
    long long count = 1;
    while (value >= 10) value /= 10, ++count;
    return count;
}

int gridSide(int n) {
    int side = 2;
    while (side * side < n) ++side;
    return side + 1;
}

// The driver's complete graph weighs pair (i, j) 1 when i + j is odd, else 2.5.
const char* completeWeightText(int i, int j) { return (i + j) % 2 ? "1" : "2.5"; }

// Length of the base model of the driver's complete graph, line by line as
// the file format lays it out.
struct ModelSize {
    long long bytes = 0;
    long long lines = 0;
};

ModelSize baseModelSize(int n, bool fillGrid) {
    const int side = gridSide(n);
    const int total = fillGrid ? side * side : n;
    ModelSize size;
    auto line = [&](long long length) { size.bytes += length + 1, ++size.lines; };
    auto placement = [&](int v, int r, int c) { return 2 + digits(v) + 1 + digits(r) + 1 + digits(c); };
    auto distance = [&](int i, int j) { return 2 + digits(i) + 1 + digits(j); };

    line(8);  // Minimize
    long long objective = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            objective += 1 + static_cast<long long>(std::strlen(completeWeightText(i, j))) + distance(i, j) + 1;
    line(objective);
    line(10);  // Subject To
    for (int v = 0; v < total; ++v) {  // + x_v_r_c ... = 1
        long long length = 3;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) length += 2 + placement(v, r, c) + 1;
        line(length);
    }
    for (int r = 0; r < side; ++r)  // + x_0_r_c + x_1_r_c ... <= 1
        for (int c = 0; c < side; ++c) {
            long long length = fillGrid ? 3 : 4;
            for (int v = 0; v < total; ++v) length += 2 + placement(v, r, c) + 1;
            line(length);
        }
    for (int pass = 0; pass < 4; ++pass)  // + d_i_j + r x_i_r_c - r x_j_r_c + c x_i_r_c - c x_j_r_c ... >= 0
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                long long length = 2 + distance(i, j) + 1 + 4;
                for (int r = 0; r < side; ++r)
                    for (int c = 0; c < side; ++c)
                        length += 4 * 2 + 2 * digits(r) + 2 * digits(c) + 2 * placement(i, r, c) +
                                  2 * placement(j, r, c) + 4;
                line(length);
            }
    line(6);  // Bounds
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) line(5 + distance(i, j)), line(distance(i, j) + 4 + digits(2 * side - 2));
    line(8);  // Integers
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) line(distance(i, j));
    line(8);  // Binaries
    for (int v = 0; v < n; ++v)
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) line(placement(v, r, c));
    line(3);  // End
    return size;
}

long long peakBytes(const ChildOutcome& outcome) { return static_cast<long long>(outcome.usage.ru_maxrss) * 1024; }

void expectBoundedMemory(const ChildOutcome& outcome, int totalNodes) {
    if (GRIDLP_FAULT_SANITIZED) return;  // the sanitizers' shadow memory is not ours to bound
    const long long bound = 8LL * totalNodes * totalNodes + kMemoryAllowance;
    EXPECT_LE(peakBytes(outcome), bound) << "peak resident memory " << peakBytes(outcome) << " bytes";
}

TEST(Limits, AVeryLongObjectiveLineIsWholeAndMemoryStaysBounded) {
    constexpr int n = 300;
    std::string expected;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            expected += std::string("+") + completeWeightText(i, j) + "d_" + std::to_string(i) + "_" +
                        std::to_string(j) + " ";
    // Read the first three lines, then hang up: the whole model would be gigabytes.
    std::string head;
    const ChildOutcome outcome = runProgram(
        {GRIDLP_FAULT_DRIVER, "fd", "complete", std::to_string(n), "-1", "0", "-"}, {.reader = [&](int fd) {
            char chunk[1 << 16];
            std::size_t lines = 0;
            while (lines < 3) {
                const ssize_t got = ::read(fd, chunk, sizeof chunk);
                if (got <= 0) break;
                for (ssize_t k = 0; k < got && lines < 3; ++k) {
                    head.push_back(chunk[k]);
                    if (chunk[k] == '\n') ++lines;
                }
            }
        }});
    EXPECT_EQ(head, "Minimize\n" + expected + "\nSubject To\n");
    EXPECT_EQ(outcome.exitStatus, 3) << "the early hang-up must be a write error";
    expectBoundedMemory(outcome, n);
}

TEST(Limits, LargeBaseModelsHaveExactlyTheirLengthAndMemoryStaysBounded) {
    struct Case {
        int n;
        bool fillGrid;
    };
    // The small ones pin the length formula down; the last is about 400 MB.
    const Case cases[] = {{3, false}, {5, true}, {17, false}, {150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n) + (c.fillGrid ? " with filling" : ""));
        ScratchDirectory scratch("gridlp-large");
        const std::string path = scratch / "model.lp";
        const ChildOutcome outcome = runProgram({GRIDLP_FAULT_DRIVER, "path", "complete", std::to_string(c.n), "-1",
                                                 c.fillGrid ? "1" : "0", path});
        ASSERT_EQ(outcome.exitStatus, 0);
        const ModelSize expected = baseModelSize(c.n, c.fillGrid);
        struct stat info{};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(static_cast<long long>(info.st_size), expected.bytes);

        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        long long lines = 0;
        char chunk[1 << 16];
        std::size_t got = 0;
        char last = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            for (const char* at = chunk; (at = static_cast<const char*>(std::memchr(at, '\n', chunk + got - at)));
                 ++at)
                ++lines;
            last = chunk[got - 1];
        }
        std::fclose(file);
        EXPECT_EQ(lines, expected.lines);
        EXPECT_EQ(last, '\n');
        const int side = gridSide(c.n);
        expectBoundedMemory(outcome, c.fillGrid ? side * side : c.n);
    }
}

}  // namespace
