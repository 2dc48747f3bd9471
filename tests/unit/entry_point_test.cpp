/*
 * Calls the C entry point buildLPFiles and compares the file it leaves with the text modelText
 * gives for the same matrix and options. Calls that may exit the process, need a lowered memory
 * limit or measure peak memory run in a forked child, and the parent then judges the child's exit
 * status and captured stdout. The fixture gives each test its own temporary directory and removes
 * it afterwards. The mode test also reads the globals that the call sets in this process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"
#include "support/model_text.h"

namespace {

using gridlp::testing::Matrix;

// cutMode stands first, so Switches{4} sets mode 4 and leaves every other switch at 0.
struct Switches {
    int cutMode = 0, triangles = 0, cliques = 0, symmetry = 0, stars = 0, fiveCycles = 0, fill = 0,
        neighbourhood = 0;
};

// A negative rowStride means packed rows, n values apart. The switches come by value, so the
// pointers handed to the entry point refer to this call's own copy.
void callEntry(Matrix& m, const char* path, Switches s, int rowStride = -1) {
    int stride = rowStride < 0 ? m.n : rowStride, n = m.n;
    char* name = const_cast<char*>(path);
    buildLPFiles(m.values.data(), nullptr, &stride, &n, nullptr, &s.cutMode, &s.triangles, &s.cliques,
                 &s.symmetry, &s.stars, &s.fiveCycles, &s.fill, &s.neighbourhood, &name);
}

// A file that can't be opened reads as an empty string, so a missing model shows up as a text
// mismatch.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs body in a child; returns its exit status and what it wrote to stdout.
std::pair<int, std::string> inChild(const std::function<void()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {-1, ""};
    // Text still buffered at the fork would be copied into the child and flushed into the pipe,
    // ahead of what body prints.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        body();
        // _exit does not flush stdio, so what body printed would be lost without this. A body that
        // ends through exit never gets here, and exit flushes for it.
        std::fflush(stdout);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // Read to the end before waiting: a child that filled the pipe would block, and waitpid would
    // then never return. The loop ends because the parent has closed its own write end.
    std::string out;
    char chunk[256];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal gives 128 plus its number, for example 134 for SIGABRT (6), so it can't
    // pass for an expected 0 or 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

class EntryPoint : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/gridlp-entry-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_;
};

TEST_F(EntryPoint, WritesWhatTheRunSequenceWritesForEachMode) {
    Matrix m(6);
    for (int i = 0; i < 5; ++i) m.edge(i, i + 1, 1.5);
    m.edge(0, 5, 0.95);
    const std::string path = dir_ + "/model.lp";
    // Each round writes to the same path, so text left over from the round before would break the
    // comparison too.
    for (int mode : {-1, 0, 1, 2, 3, 4}) {
        Switches s;
        s.cutMode = mode;
        s.symmetry = s.triangles = 7;  // any nonzero value is on
        callEntry(m, path.c_str(), s);
        auto options = gridlp::testing::modeOptions(mode);
        options.optSymmetry = options.optTriangleRows = 1;
        EXPECT_EQ(readFile(path), gridlp::testing::modelText(m, options)) << "cutMode " << mode;
        EXPECT_EQ(nNodes, 6);
        EXPECT_EQ(nEdges, 6);
        EXPECT_EQ(iMax, 4);
        // The graph is a 6-cycle: 6 edges out of 6 * 5 / 2 = 15 pairs.
        EXPECT_FLOAT_EQ(edgeDensity, 6.0f / 15.0f);
    }
}

TEST_F(EntryPoint, TruncatesAnEarlierFile) {
    const std::string path = dir_ + "/model.lp";
    // The temporary stream closes at the end of this statement, so the filler is in the file
    // before the call opens it.
    std::ofstream(path) << std::string(100000, 'x');
    Matrix m(1);
    callEntry(m, path.c_str(), Switches{4});
    EXPECT_EQ(readFile(path), gridlp::testing::modelText(m, gridlp::testing::modeOptions(4)));
}

TEST_F(EntryPoint, UnopenablePathPrintsTheMessageAndExitsWithOne) {
    // The directory "missing" is never created, so opening the file fails.
    const std::string path = dir_ + "/missing/model.lp";
    const int before = nNodes;
    const auto [status, out] = inChild([&] {
        Matrix m(2);
        callEntry(m, path.c_str(), Switches{});
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "ERROR: Can't open output file !" + path + "\n");
    EXPECT_EQ(nNodes, before);
}

TEST_F(EntryPoint, NullPathTakesTheSameFailurePath) {
    const auto [status, out] = inChild([&] {
        Matrix m(2);
        int stride = 2, n = 2, mode = 0, off = 0;
        // The argument itself is a valid pointer; the path it points to is null. The message then
        // ends right after the exclamation mark.
        char* name = nullptr;
        buildLPFiles(m.values.data(), nullptr, &stride, &n, nullptr, &mode, &off, &off, &off, &off, &off, &off,
                     &off, &name);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "ERROR: Can't open output file !\n");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(EntryPoint, OutOfMemoryReturnsWithoutTheMessage) {
    const std::string path = dir_ + "/big.lp";
    const auto [status, out] = inChild([&] {
        // 30000 nodes need a 7.2 GB working matrix: far above the 1 GiB limit.
        struct rlimit limit{1UL << 30, 1UL << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        // One value can't back 30000 nodes, so the case relies on the working matrix, 30000 *
        // 30000 * 8 bytes, failing to allocate before the input is read.
        std::vector<double> one(1, 0.0);
        int stride = 0, n = 30000, mode = 0, off = 0;
        char* name = const_cast<char*>(path.c_str());
        buildLPFiles(one.data(), nullptr, &stride, &n, nullptr, &mode, &off, &off, &off, &off, &off, &off, &off,
                     &name);
        // This line reaches the pipe only if the call comes back instead of exiting.
        std::printf("returned\n");
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "returned\n");
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);  // opened, then closed with what was written
}

// The writer streams: memory stays near the working storage however large the file.
TEST_F(EntryPoint, MemoryDoesNotGrowWithTheFile) {
    const auto [status, out] = inChild([&] {
        struct rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        Matrix m(70);  // about 45 MB of model, 39 KB of working storage
        for (int i = 0; i + 1 < 70; ++i) m.edge(i, i + 1);
        callEntry(m, "/dev/null", Switches{4});
        ::getrusage(RUSAGE_SELF, &after);
        std::printf("%ld\n", after.ru_maxrss - before.ru_maxrss);
    });
    ASSERT_EQ(status, 0);
    // ru_maxrss is a peak, in KiB on Linux, so the limit is 8 MiB. Holding the 45 MB model in
    // memory would exceed it several times over.
    EXPECT_LT(std::stol(out), 8 * 1024) << "peak resident memory grew by " << out << " KiB";
}
#endif

}  // namespace
