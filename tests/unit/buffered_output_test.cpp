// The error-returning API writes through a large buffer. Its bytes must be
// those of the line-by-line writer in both dialects wherever the buffer's
// boundaries fall, and it must hand the text over in full buffers unless the
// caller asks for every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "entry/model_buffer.h"
#include "gridlp/gridlp.h"
#include "support/model_text.h"

namespace {

using gridlp::testing::Matrix;

// Restores the default buffer when a test ends, passed or not.
struct BufferSizeForTest {
    // Passing 0 selects the default size, which the failed-write test relies on. Guards must not
    // overlap, because the destructor goes back to the default and not to the size that was set
    // before.
    explicit BufferSizeForTest(std::size_t bytes) { gridlp::setModelBufferSize(bytes); }
    ~BufferSizeForTest() { gridlp::setModelBufferSize(0); }
};

// Reads by absolute offset, so it does not matter where the descriptor's own position stands,
// though finding the size leaves that position at the end. If a read stops early, the rest of the
// text stays zero bytes at full length and a comparison with the expected model fails.
std::string descriptorText(int fd) {
    std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return text;
}

// The model through gridlp_write_model_fd into a memory file.
std::string throughDescriptor(const Matrix& m, const gridlp_options& options) {
    // A memory file can seek, which the check of bytesWritten against the end offset needs. It
    // starts empty, so that offset is the number of bytes this one call wrote.
    const int fd = ::memfd_create("gridlp-buffered", MFD_CLOEXEC);
    gridlp_report report;
    const int status = gridlp_write_model_fd(m.values.data(), m.n, m.n, &options, fd, &report);
    EXPECT_EQ(status, GRIDLP_OK) << report.message;
    EXPECT_EQ(report.bytesWritten, ::lseek(fd, 0, SEEK_END));
    std::string text = descriptorText(fd);
    ::close(fd);
    return text;
}

// The model through gridlp_write_model into a file, read back.
std::string throughPath(const Matrix& m, const gridlp_options& options) {
    // This must be a writable array, because mkdtemp replaces the X characters in place. A failure
    // returns a short message in place of the model, so the caller's comparison fails.
    char directory[] = "/tmp/gridlp-buffered-XXXXXX";
    if (!::mkdtemp(directory)) return "(no scratch directory)";
    const std::string path = std::string(directory) + "/model.lp";
    gridlp_report report;
    EXPECT_EQ(gridlp_write_model(m.values.data(), m.n, m.n, &options, path.c_str(), &report), GRIDLP_OK)
        << report.message;
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[8192];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
        std::fclose(file);
    }
    ::unlink(path.c_str());
    ::rmdir(directory);
    return text;
}

gridlp_options optionsFor(int cutMode, int dialect) {
    gridlp_options options;
    gridlp_default_options(&options);
    options.cutMode = cutMode;
    options.dialect = dialect;
    return options;
}

Matrix weightedPath(int n) {
    Matrix m(n);
    for (int i = 0; i + 1 < n; ++i) m.edge(i, i + 1, i % 3 ? 1.0 : 2.25);
    return m;
}

// Every pair an edge with its own weight: the objective is one line of
// n (n - 1) / 2 terms.
Matrix denseGraph(int n) {
    // Weights are eighths from 0.5 to 1.75, picked by a remainder of 11: pair (0, 1) gets 0.5 +
    // 0.125 * 1 = 0.625. With n = 14 there are 91 pairs.
    Matrix m(n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) m.edge(i, j, 0.5 + 0.125 * ((i * 7 + j) % 11));
    return m;
}

std::size_t objectiveLength(const std::string& model) {
    const std::size_t start = model.find('\n') + 1;
    return model.find('\n', start) - start;
}

TEST(BufferedOutput, BytesAreThoseOfTheLineByLineWriterAtEveryBufferBoundary) {
    const Matrix path = weightedPath(7);
    const Matrix dense = denseGraph(14);
    const gridlp::RunOptions pathMode = gridlp::testing::modeOptions(0);
    const gridlp::RunOptions denseMode = gridlp::testing::modeOptions(-1);
    const std::string pathExact = gridlp::testing::modelText(path, pathMode);
    const std::string denseExact = gridlp::testing::modelText(dense, denseMode);
    // The buffer holds the exact text in both dialects (the portable one is
    // rewritten from whole lines), so its boundaries are counted on it.
    const std::size_t size = pathExact.size();
    // The case of size / 5 needs a text long enough to be split: with 1003 bytes the buffer is 200
    // bytes, and the model spans five full buffers and 3 bytes.
    ASSERT_GT(size, 1000u);
    const std::size_t longLineBuffer = 256;
    // More than 512 bytes in one line cannot fit in two buffers of 256, so at least one buffer
    // holds nothing but the middle of the objective, with no line end in it.
    ASSERT_GT(objectiveLength(denseExact), 2 * longLineBuffer) << "the dense objective must outgrow the buffer";

    struct Case {
        const char* label;
        const Matrix* graph;
        int cutMode;
        std::size_t buffer;
    };
    const Case cases[] = {
        {"model just under one buffer", &path, 0, size + 1},
        {"model exactly one buffer", &path, 0, size},
        {"model just over one buffer", &path, 0, size - 1},
        {"model of several buffers", &path, 0, size / 5},
        {"objective longer than the buffer", &dense, -1, longLineBuffer},
        {"objective longer than the smallest buffer", &dense, -1, 64},
    };
    for (const int dialect : {GRIDLP_DIALECT_EXACT, GRIDLP_DIALECT_PORTABLE}) {
        const bool portable = dialect == GRIDLP_DIALECT_PORTABLE;
        const std::string pathExpected = portable ? gridlp::testing::portableModelText(path, pathMode) : pathExact;
        const std::string denseExpected = portable ? gridlp::testing::portableModelText(dense, denseMode) : denseExact;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (portable ? ", portable" : ", exact") + ", buffer " +
                         std::to_string(c.buffer));
            // The graph is recognised by its address, so a new graph in the table needs its own
            // branch here, or it is compared with the dense text.
            const std::string& expected = c.graph == &path ? pathExpected : denseExpected;
            const BufferSizeForTest buffer(c.buffer);
            const gridlp_options options = optionsFor(c.cutMode, dialect);
            EXPECT_EQ(throughDescriptor(*c.graph, options), expected);
            EXPECT_EQ(throughPath(*c.graph, options), expected);
        }
    }
}

TEST(BufferedOutput, MatchesBuildLPFilesByteForByte) {
    const Matrix dense = denseGraph(10);
    char directory[] = "/tmp/gridlp-buffered-XXXXXX";
    ASSERT_TRUE(::mkdtemp(directory));
    const std::string file = std::string(directory) + "/classic.lp";
    for (int cutMode : {0, 2}) {
        SCOPED_TRACE("cutMode " + std::to_string(cutMode));
        // buildLPFiles takes pointers it could write through, so it gets a copy and the dense
        // matrix stays as the input for the later calls.
        Matrix copy = dense;
        int stride = copy.n, n = copy.n, mode = cutMode, off = 0;
        std::string name = file;
        char* fileName = name.data();
        buildLPFiles(copy.values.data(), nullptr, &stride, &n, nullptr, &mode, &off, &off, &off, &off, &off, &off,
                     &off, &fileName);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string classic = descriptorText(fd);
        ::close(fd);
        ::unlink(file.c_str());
        // Above 4096 bytes the text cannot fit in the buffer set next, so the comparison covers at
        // least one handover in mid-model.
        ASSERT_GT(classic.size(), 4096u);
        const BufferSizeForTest buffer(4096);
        EXPECT_EQ(throughDescriptor(dense, optionsFor(cutMode, GRIDLP_DIALECT_EXACT)), classic);
        EXPECT_EQ(throughPath(dense, optionsFor(cutMode, GRIDLP_DIALECT_EXACT)), classic);
    }
    ::rmdir(directory);
}

// Each write on a sequenced-packet socket arrives as one record, so the
// reader sees how the writer handed the text over.
std::vector<std::string> writesOf(const Matrix& m, const gridlp_options& options) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return {};
    std::vector<std::string> records;
    // Reading runs on its own thread because a socket holds only a limited amount: with nobody
    // reading, the writer would block once it is full.
    std::thread reader([&] {
        // One record has to fit in these 131072 bytes, since a sequenced-packet socket drops
        // whatever part of a record recv has no room for.
        std::vector<char> record(1 << 17);
        for (ssize_t got; (got = ::recv(ends[1], record.data(), record.size(), 0)) > 0;)
            records.emplace_back(record.data(), static_cast<std::size_t>(got));
    });
    gridlp_report report;
    EXPECT_EQ(gridlp_write_model_fd(m.values.data(), m.n, m.n, &options, ends[0], &report), GRIDLP_OK)
        << report.message;
    ::shutdown(ends[0], SHUT_WR);
    // The shutdown before this makes recv return 0 after the last record, which ends the reader's
    // loop. Joining first would wait forever, and records may be read here only once the thread is
    // done.
    reader.join();
    ::close(ends[0]);
    ::close(ends[1]);
    return records;
}

TEST(BufferedOutput, HandsOverFullBuffersUnlessEveryLineIsAsked) {
    constexpr std::size_t kBuffer = 4096;
    const BufferSizeForTest buffer(kBuffer);
    const Matrix graph = weightedPath(8);
    const std::string expected = gridlp::testing::modelText(graph, gridlp::testing::modeOptions(0));
    const auto lines = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n'));
    ASSERT_GT(expected.size(), 4 * kBuffer);

    gridlp_options options = optionsFor(0, GRIDLP_DIALECT_EXACT);
    const std::vector<std::string> large = writesOf(graph, options);
    std::string joined;
    for (const std::string& record : large) joined += record;
    EXPECT_EQ(joined, expected);
    ASSERT_FALSE(large.empty());
    // Every write but the last fills the buffer, short of one number's room.
    for (std::size_t k = 0; k + 1 < large.size(); ++k) {
        // With 4096 bytes of buffer, each write but the last must hold 4032 to 4096 bytes.
        EXPECT_LE(large[k].size(), kBuffer) << "write " << k;
        EXPECT_GE(large[k].size(), kBuffer - 64) << "write " << k;
    }

    options.flushEachLine = 1;
    const std::vector<std::string> perLine = writesOf(graph, options);
    joined.clear();
    for (const std::string& record : perLine) joined += record;
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(perLine.size(), lines);
    // find returns the first newline, so finding it at the last position proves both that the
    // record ends a line and that it holds no second one.
    EXPECT_TRUE(std::all_of(perLine.begin(), perLine.end(),
                            [](const std::string& record) { return record.find('\n') == record.size() - 1; }));

    // The portable dialect takes the same path: a few large writes.
    options = optionsFor(0, GRIDLP_DIALECT_PORTABLE);
    const std::vector<std::string> portable = writesOf(graph, options);
    joined.clear();
    for (const std::string& record : portable) joined += record;
    EXPECT_EQ(joined, gridlp::testing::portableModelText(graph, gridlp::testing::modeOptions(0)));
    // At most one write per 2048 bytes of the exact text: 20000 bytes would allow 20000 / 2048 = 9
    // writes.
    EXPECT_LE(portable.size(), expected.size() / (kBuffer / 2));
    EXPECT_LT(portable.size() * 10, lines);
}

// The defaults are what the parent returns when the child hands nothing back; 0 for systemError
// and -1 for bytesWritten match none of the expected results. The struct crosses a pipe as raw
// bytes, so its fields must stay plain values without pointers.
struct LimitedRun {
    int status = -1;
    int systemError = 0;
    long long bytesWritten = -1;
};

// One call in a child whose files may not grow past `limit` bytes; the
// library holds back SIGXFSZ, so the child lives to hand its report back.
LimitedRun underSizeLimit(rlim_t limit, const std::function<int(gridlp_report&)>& call) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    // The limit holds for a whole process and, once the hard value is lowered, an unprivileged
    // process cannot raise it again, so only a child takes it on. The child shares the descriptors
    // opened before the fork, which lets the parent read what was written.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const rlimit size{limit, limit};
        LimitedRun run;
        if (::setrlimit(RLIMIT_FSIZE, &size) == 0) {
            gridlp_report report;
            run.status = call(report);
            run.systemError = report.systemError;
            run.bytesWritten = report.bytesWritten;
        }
        (void)!::write(ends[1], &run, sizeof run);
        ::_exit(0);
    }
    ::close(ends[1]);
    LimitedRun run;
    // The parent has closed its write end, so a child that dies without reporting gives end of
    // file here and not an endless wait. The struct is far below the size a pipe writes in one
    // piece, so one read gets it whole.
    if (::read(ends[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run)) run = {};
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return run;
}

TEST(BufferedOutput, AFailedWriteCountsWhatReachedTheDescriptor) {
    const Matrix graph = weightedPath(8);
    const std::string model = gridlp::testing::modelText(graph, gridlp::testing::modeOptions(0));
    constexpr rlim_t kLimit = 10000;
    ASSERT_GT(model.size(), 2 * kLimit);
    char directory[] = "/tmp/gridlp-buffered-XXXXXX";
    ASSERT_TRUE(::mkdtemp(directory));
    const std::string file = std::string(directory) + "/model.lp";
    const gridlp_options options = optionsFor(0, GRIDLP_DIALECT_EXACT);
    // The limit falls inside the first buffer, and inside the third of 4 KiB.
    for (const std::size_t buffer : {std::size_t{0}, std::size_t{4096}}) {
        SCOPED_TRACE("buffer " + std::to_string(buffer ? buffer : gridlp::kModelBufferSize));
        const BufferSizeForTest size(buffer);
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // With a 4096 byte buffer, two writes bring at most 8192 bytes and the third is cut at
        // 10000. The report must count that partial write, not just the full ones.
        const LimitedRun direct = underSizeLimit(kLimit, [&](gridlp_report& report) {
            return gridlp_write_model_fd(graph.values.data(), graph.n, graph.n, &options, fd, &report);
        });
        EXPECT_EQ(direct.status, GRIDLP_ERROR_WRITE);
        EXPECT_EQ(direct.systemError, EFBIG);
        EXPECT_EQ(direct.bytesWritten, static_cast<long long>(kLimit));
        EXPECT_EQ(descriptorText(fd), model.substr(0, kLimit));
        ::close(fd);
        ::unlink(file.c_str());

        // Through the path nothing reaches the destination.
        const LimitedRun replaced = underSizeLimit(kLimit, [&](gridlp_report& report) {
            return gridlp_write_model(graph.values.data(), graph.n, graph.n, &options, file.c_str(), &report);
        });
        EXPECT_EQ(replaced.status, GRIDLP_ERROR_WRITE);
        EXPECT_EQ(replaced.systemError, EFBIG);
        EXPECT_EQ(replaced.bytesWritten, 0);
        // The file of the first half was unlinked, so its presence now could only come from this
        // call.
        EXPECT_NE(::access(file.c_str(), F_OK), 0) << "a partial file was left";
    }
    // rmdir works only on an empty directory, so this finds leftovers under any name.
    EXPECT_EQ(::rmdir(directory), 0) << "a temporary file was left";
}

}  // namespace
