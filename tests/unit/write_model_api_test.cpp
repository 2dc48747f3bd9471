// The error-returning API: the same bytes as buildLPFiles, every failure
// reported (never an exit), and a failed run leaving the destination as it
// was with no temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gridlp/gridlp.h"
#include "support/model_text.h"

namespace {

using gridlp::testing::Matrix;

#if defined(__SANITIZE_ADDRESS__)
// Tells the out-of-memory test whether AddressSanitizer is on. GCC says so with this macro, Clang
// through __has_feature. That query sits in an #if of its own because a preprocessor without
// __has_feature could not parse it in a shared condition.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so callers that compare must know their expected text is not empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The unnamed stream is closed at the end of the statement, so the text is on file before the
    // next call. An existing file is emptied and rewritten in place, keeping its owner and mode.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory per test, removed with its files afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() {
        // mkdtemp writes the chosen name over the X characters, so it needs a writable array and
        // not a string literal. The directory it makes is open to its owner alone.
        char pattern[] = "/tmp/gridlp-api-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~ScratchDirectory() {
        // This removes files, links and pipes, but does not descend. A test that makes
        // subdirectories has to remove them itself, or the rmdir fails and the directory stays.
        for (const std::string& name : entries()) ::unlink((path_ + "/" + name).c_str());
        ::rmdir(path_.c_str());
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    std::set<std::string> entries() const {
        // Hidden names are listed too, with just the two directory entries "." and ".." left out.
        // Tests compare the whole set, so a forgotten temporary file shows whatever it is called.
        std::set<std::string> names;
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.insert(entry->d_name);
            ::closedir(dir);
        }
        return names;
    }

private:
    std::string path_;
};

// A small weighted graph with a triangle, a pendant node and a heavy edge.
Matrix smallGraph() {
    Matrix m(6);
    m.edge(0, 1, 1.0);
    m.edge(1, 2, 2.5);
    m.edge(0, 2, 1.0);
    m.edge(2, 3, 1.0);
    m.edge(3, 4, 3.0);
    m.edge(4, 5, 0.75);
    // The entry also lies below the diagonal, which the model does not read, so the graph has the
    // six edges above and no more.
    m.at(5, 0) = 0.3;  // below 0.5: no edge
    return m;
}

std::string classicOutput(Matrix m, const gridlp_options& o, const std::string& path) {
    // buildLPFiles takes everything by pointer, so each option needs a variable of its own, and
    // the matrix comes by value to give it writable weights. The switches are passed in a fixed
    // order that differs from the modes' usual listing: triangle, clique, symmetry, star,
    // five-node, fill, neighbourhood.
    int stride = m.n, n = m.n, cutMode = o.cutMode, tri = o.optTriangleRows, clique = o.optCliqueCuts,
        sym = o.optSymmetry, star = o.optStarCuts, five = o.optFiveNodeCuts, fill = o.fillGrid,
        hood = o.optNeighbourhoodCuts;
    std::string name = path;
    char* fileName = name.data();
    buildLPFiles(m.values.data(), nullptr, &stride, &n, nullptr, &cutMode, &tri, &clique, &sym, &star, &five, &fill,
                 &hood, &fileName);
    return readFile(path);
}

gridlp_options optionsWith(int cutMode, std::function<void(gridlp_options&)> adjust = {}) {
    gridlp_options options;
    // Starting from the library's defaults keeps fields a test does not name at valid values. The
    // optional adjust runs last, so it can override the cut mode as well.
    gridlp_default_options(&options);
    options.cutMode = cutMode;
    if (adjust) adjust(options);
    return options;
}

TEST(WriteModelApi, WritesTheBytesOfBuildLPFilesAndItsGlobals) {
    struct Case {
        const char* label;
        gridlp_options options;
    };
    const Case cases[] = {
        {"mode 0", optionsWith(0)},
        {"mode 2", optionsWith(2)},
        {"mode 3", optionsWith(3)},
        {"base model", optionsWith(-1)},
        {"mode 1 stars and cliques", optionsWith(1, [](gridlp_options& o) { o.optStarCuts = o.optCliqueCuts = 1; })},
        {"mode 1 symmetry, five-cycles, neighbourhood",
         optionsWith(1, [](gridlp_options& o) { o.optSymmetry = o.optFiveNodeCuts = o.optNeighbourhoodCuts = 1; })},
        {"mode 0 filled grid", optionsWith(0, [](gridlp_options& o) { o.fillGrid = 1; })},
    };
    ScratchDirectory dir;
    const Matrix graph = smallGraph();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string expected = classicOutput(graph, c.options, dir.file("classic.lp"));
        ASSERT_FALSE(expected.empty());
        // The classic run leaves its figures in globals that the next run overwrites, so they are
        // saved before the API is called.
        const int classicEdges = nEdges, classicSide = iMax;
        const float classicDensity = edgeDensity;

        // A count no run can produce: if the API call did not set the global itself, the
        // comparison with classicEdges below would fail.
        nEdges = -1;
        gridlp_report report;
        ASSERT_EQ(gridlp_write_model(graph.values.data(), graph.n, graph.n, &c.options, dir.file("api.lp").c_str(),
                                     &report),
                  GRIDLP_OK)
            << report.message;
        EXPECT_EQ(readFile(dir.file("api.lp")), expected);
        EXPECT_STREQ(report.message, "");
        EXPECT_EQ(report.bytesWritten, static_cast<long long>(expected.size()));
        EXPECT_EQ(nEdges, classicEdges);
        EXPECT_EQ(report.nNodes, graph.n);
        EXPECT_EQ(report.nEdges, classicEdges);
        EXPECT_EQ(report.iMax, classicSide);
        EXPECT_EQ(report.edgeDensity, classicDensity);

        // The descriptor variant must produce the same bytes. The test opened the descriptor and
        // closes it itself after the call.
        const int fd = ::open(dir.file("fd.lp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(gridlp_write_model_fd(graph.values.data(), graph.n, graph.n, &c.options, fd, &report), GRIDLP_OK);
        ::close(fd);
        EXPECT_EQ(readFile(dir.file("fd.lp")), expected);
    }
    // Just the three named outputs may remain after all cases; a temporary file left by any of the
    // runs would be an extra entry.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"api.lp", "classic.lp", "fd.lp"}));
}

TEST(WriteModelApi, ReportsTheRunOfTheFiveNodeExample) {
    // Five nodes, five unit edges, mode 0: 4 x 4 grid, density 0.5, five
    // assignment and sixteen cell rows, forty distance rows, no
    // neighbourhood rows (the graph is not sparse).
    Matrix m(5);
    // A ring of five nodes: 5 of the 10 possible pairs are edges, hence density 0.5. The 40
    // distance rows expected below are four for each of those 10 pairs, edge or not.
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}}) m.edge(i, j);
    ScratchDirectory dir;
    const gridlp_options options = optionsWith(0);
    gridlp_report report;
    ASSERT_EQ(gridlp_write_model(m.values.data(), 5, 5, &options, dir.file("five.lp").c_str(), &report), GRIDLP_OK);
    EXPECT_EQ(report.nNodes, 5);
    EXPECT_EQ(report.nEdges, 5);
    EXPECT_EQ(report.iMax, 4);
    EXPECT_FLOAT_EQ(report.edgeDensity, 0.5f);
    EXPECT_EQ(report.rows[GRIDLP_ROWS_PLACEMENT], 5 + 16);
    EXPECT_EQ(report.rows[GRIDLP_ROWS_DISTANCE], 40);
    EXPECT_EQ(report.rows[GRIDLP_ROWS_NEIGHBOURHOOD], 0);
    EXPECT_GT(report.rows[GRIDLP_ROWS_SYMMETRY], 0);
    EXPECT_EQ(report.bytesWritten, static_cast<long long>(readFile(dir.file("five.lp")).size()));
}

TEST(WriteModelApi, RefusesBadArgumentsWithoutWriting) {
    const Matrix graph = smallGraph();
    const gridlp_options good = optionsWith(0);
    const gridlp_options badDialect = optionsWith(0, [](gridlp_options& o) { o.dialect = 7; });
    ScratchDirectory dir;
    const std::string path = dir.file("out.lp");
    struct Case {
        const char* label;
        const double* weights;
        int stride, n;
        const gridlp_options* options;
        const char* path;
        const char* fragment;
    };
    // Each row spoils one thing in an otherwise good call, so the fragment in the message shows
    // that this very argument was the reason. Changing the wording of those messages means
    // changing this table.
    const Case cases[] = {
        {"no options", graph.values.data(), 6, 6, nullptr, path.c_str(), "no options"},
        {"negative count", graph.values.data(), 6, -1, &good, path.c_str(), "negative"},
        {"stride below n", graph.values.data(), 5, 6, &good, path.c_str(), "stride"},
        {"no weights", nullptr, 6, 6, &good, path.c_str(), "weight matrix"},
        {"no path", graph.values.data(), 6, 6, &good, nullptr, "path"},
        {"empty path", graph.values.data(), 6, 6, &good, "", "path"},
        {"unknown dialect", graph.values.data(), 6, 6, &badDialect, path.c_str(), "dialect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gridlp_report report;
        EXPECT_EQ(gridlp_write_model(c.weights, c.stride, c.n, c.options, c.path, &report), GRIDLP_ERROR_ARGUMENT);
        EXPECT_NE(std::string(report.message).find(c.fragment), std::string::npos) << report.message;
    }
    // Refusal has to come before anything is created: neither the destination nor a temporary file
    // may be there.
    EXPECT_TRUE(dir.entries().empty());
    gridlp_report report;
    // A negative descriptor counts as a bad argument, not as a failed write.
    EXPECT_EQ(gridlp_write_model_fd(graph.values.data(), 6, 6, &good, -1, &report), GRIDLP_ERROR_ARGUMENT);
}

// A weight the model cannot take, in a pair the calls read, is refused by
// every call that reads a matrix, with the pair and its value named and
// nothing written; one below the diagonal is not read, so it is no error.
TEST(WriteModelApi, RefusesNaNInfiniteAndNegativeWeights) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        int i, j;
        double weight;
        const char* fragment;  // nullptr: the call succeeds
    };
    // The weight -0.25 is refused although a light positive one, below 0.5, would merely be no
    // edge: the sign is checked before lightness can excuse it. The last row puts its NaN at (4,
    // 1), below the diagonal, and must succeed.
    const Case cases[] = {
        {"NaN", 1, 4, std::nan(""), "nodes 1 and 4 is nan"},
        {"infinite", 0, 3, inf, "nodes 0 and 3 is inf"},
        {"minus infinity", 2, 5, -inf, "nodes 2 and 5 is -inf"},
        {"negative", 3, 4, -2.5, "nodes 3 and 4 is -2.5"},
        {"light negative", 0, 5, -0.25, "nodes 0 and 5 is -0.25"},
        {"NaN below the diagonal", 4, 1, std::nan(""), nullptr},
    };
    const gridlp_options options = optionsWith(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Matrix graph = smallGraph();
        // Sets this one entry and not its mirror image, so that a row of the table can spoil one
        // side of the diagonal alone.
        graph.at(c.i, c.j) = c.weight;
        const int expected = c.fragment ? GRIDLP_ERROR_ARGUMENT : GRIDLP_OK;
        const auto named = [&](const gridlp_report& report) {
            if (c.fragment) {
                EXPECT_NE(std::string(report.message).find(c.fragment), std::string::npos) << report.message;
            }
        };
        ScratchDirectory dir;
        gridlp_report report;
        EXPECT_EQ(gridlp_write_model(graph.values.data(), 6, 6, &options, dir.file("out.lp").c_str(), &report),
                  expected);
        named(report);
        // The directory is empty exactly when the call was refused; the accepted case must leave
        // its model there.
        EXPECT_EQ(dir.entries().empty(), c.fragment != nullptr);

        // Nobody reads this pipe before the call returns, so in the accepted case the whole model
        // has to fit in the pipe's buffer. A larger graph here could block the test for good.
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        EXPECT_EQ(gridlp_write_model_fd(graph.values.data(), 6, 6, &options, pipeEnds[1], &report), expected);
        named(report);
        if (c.fragment) {
            EXPECT_EQ(report.bytesWritten, 0);
        }
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);

        int columns = 0;
        // The callback runs once per column and adds to the counter behind the user pointer. A
        // count of 0 shows that the matrix was checked before the first column was reported.
        EXPECT_EQ(gridlp_model_columns(
                      graph.values.data(), 6, 6, &options, [](const char*, void* count) { ++*static_cast<int*>(count); },
                      &columns, &report),
                  expected);
        named(report);
        if (c.fragment) {
            EXPECT_EQ(columns, 0);
        }

        const std::vector<int> cells{0, 1, 2, 3, 4, 5};
        std::vector<int> modelCells(6, -1);
        const int oriented =
            gridlp_orient_start(graph.values.data(), 6, 6, &options, cells.data(), modelCells.data(), &report);
        if (c.fragment) {
            EXPECT_EQ(oriented, GRIDLP_ERROR_ARGUMENT);
            named(report);
        } else {
            // The accepted matrix is only required not to be an argument error. Whether this start
            // can be oriented is a separate question that this test leaves open.
            EXPECT_NE(oriented, GRIDLP_ERROR_ARGUMENT) << report.message;
        }
    }
}

TEST(WriteModelApi, NamesTheReasonWhenThePathCannotBeOpened) {
    ScratchDirectory dir;
    const Matrix graph = smallGraph();
    const gridlp_options options = optionsWith(0);
    struct Case {
        const char* label;
        std::string path;
        int error;
    };
    // A path longer than the report's message: the reason must still show.
    const std::string longPath = dir.file(std::string(200, 'd') + "/" + std::string(200, 'e') + "/out.lp");
    // These are plain strings; the file and links they name are made just below. Both 200-byte
    // names of the long path fit in NAME_MAX, so it fails for its missing directory, with ENOENT,
    // while the last row exceeds NAME_MAX by one byte and gives ENAMETOOLONG.
    const Case cases[] = {
        {"missing directory", dir.file("missing/out.lp"), ENOENT},
        {"a directory", dir.path(), EISDIR},
        {"below a regular file", dir.file("plain/out.lp"), ENOTDIR},
        {"a cycle of links", dir.file("loop-a"), ELOOP},
        {"a link into a missing directory", dir.file("astray.lp"), ENOENT},
        {"a path longer than the message", longPath, ENOENT},
        {"a name longer than a directory entry", dir.file(std::string(NAME_MAX + 1, 'n')), ENAMETOOLONG},
    };
    // As "plain" is a regular file, a path that goes through it fails with ENOTDIR. The link
    // targets that follow are relative, so they are resolved in the links' own directory.
    writeFile(dir.file("plain"), "x");
    ASSERT_EQ(::symlink("loop-b", dir.file("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", dir.file("loop-b").c_str()), 0);
    ASSERT_EQ(::symlink("missing/out.lp", dir.file("astray.lp").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gridlp_report report;
        EXPECT_EQ(gridlp_write_model(graph.values.data(), 6, 6, &options, c.path.c_str(), &report), GRIDLP_ERROR_OPEN);
        EXPECT_EQ(report.systemError, c.error);
        const std::string message = report.message;
        const std::string reason = std::string(": ") + std::strerror(c.error);
        // Guards the subtraction below: with a message shorter than the reason, the unsigned
        // difference would wrap round and substr would throw.
        ASSERT_GE(message.size(), reason.size());
        EXPECT_EQ(message.substr(message.size() - reason.size()), reason) << message;
        if (c.path != longPath) {
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
        } else {
            // The long path need not appear whole, but its first 40 and last 100 characters must,
            // along with the reason. rfind with position 0 tests that the message begins with the
            // text.
            EXPECT_EQ(message.rfind("cannot create " + c.path.substr(0, 40), 0), 0u) << message;
            EXPECT_NE(message.find(c.path.substr(c.path.size() - 100)), std::string::npos) << message;
        }
    }
    // The links are left as they were.
    for (const char* link : {"loop-a", "loop-b", "astray.lp"}) {
        // lstat describes the link itself, where stat would follow it and fail on the cycle and on
        // the missing target.
        struct stat entry {};
        ASSERT_EQ(::lstat(dir.file(link).c_str(), &entry), 0) << link;
        EXPECT_TRUE(S_ISLNK(entry.st_mode)) << link;
    }
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"plain", "loop-a", "loop-b", "astray.lp"}));
}

// What a call in a child process returned, and what it left on disk.
struct ChildResult {
    int status = -100;
    int systemError = 0;
    char message[512] = {};
};

// Runs call in a forked child (for process limits the test must not keep)
// and hands its result back through a pipe.
ChildResult inChild(const std::function<ChildResult()>& call) {
    // The child leaves through _exit, so no destructor of the test runs in it. A normal exit from
    // the test's scope would have the child's copy of ScratchDirectory delete the files the parent
    // is about to check.
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const ChildResult result = call();
        const ssize_t sent = ::write(channel[1], &result, sizeof result);
        ::_exit(sent == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent has closed its own writing end by now. Otherwise the read would wait for ever if
    // the child died without sending, since the pipe would still have a writer.
    ChildResult result;
    ChildResult received;
    // The struct is well under PIPE_BUF, so it is written in one piece and one read gets it whole.
    // Anything shorter is dropped, and the caller sees the initial status instead of a half-filled
    // result.
    if (::read(channel[0], &received, sizeof received) == static_cast<ssize_t>(sizeof received)) result = received;
    ::close(channel[0]);
    // Waiting collects the child so that no zombie stays behind, and ensures it has ended before
    // the files are looked at. Its exit status is not examined: a missing result already tells of
    // a failure.
    int waitStatus = 0;
    ::waitpid(child, &waitStatus, 0);
    return result;
}

ChildResult writeModelResult(const Matrix& graph, const gridlp_options& options, const std::string& path) {
    gridlp_report report;
    ChildResult result;
    result.status = gridlp_write_model(graph.values.data(), graph.n, graph.n, &options, path.c_str(), &report);
    result.systemError = report.systemError;
    // Copies as many bytes as the child's array holds, so the report's message array must be at
    // least that long.
    std::memcpy(result.message, report.message, sizeof result.message);
    return result;
}

void setLimit(int resource, rlim_t value) {
    struct rlimit limit {};
    ::getrlimit(resource, &limit);
    // Lowers the soft limit and leaves the hard one. The limit holds for the whole process, which
    // is why it is set inside inChild and not in the test itself.
    limit.rlim_cur = value;
    ::setrlimit(resource, &limit);
}

TEST(WriteModelApi, KeepsTheEarlierFileWhenTheRunFails) {
    ScratchDirectory dir;
    const std::string path = dir.file("model.lp");
    const std::string earlier = "an earlier model\n";
    // A path of 30 nodes makes a model larger than the 4096 bytes allowed below, so the write
    // stops after part of it has gone out. A tiny graph might fit and never fail.
    Matrix graph(30);
    for (int i = 0; i + 1 < graph.n; ++i) graph.edge(i, i + 1);
    const gridlp_options options = optionsWith(0);

    struct Case {
        const char* label;
        std::function<void()> limit;  // applied in the child before the call
        int status;
        int error;
    };
    // dup returns the lowest free number, so using it as the limit leaves none to open: with 0 to
    // 4 in use it returns 5, and a limit of 5 permits just 0 to 4. The result pipe is already open
    // and still works, and the file size limit does not apply to pipes.
    const Case cases[] = {
        // The file size limit stands in for a full disk: the write fails
        // part way through the model (SIGXFSZ left at its default action,
        // which would end the process).
        {"file size limit", [] { setLimit(RLIMIT_FSIZE, 4096); }, GRIDLP_ERROR_WRITE, EFBIG},
        // No descriptor left: the temporary file cannot be created.
        {"no descriptors", [] { setLimit(RLIMIT_NOFILE, static_cast<rlim_t>(::dup(0))); }, GRIDLP_ERROR_OPEN, EMFILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(path, earlier);
        const ChildResult result = inChild([&] {
            c.limit();
            return writeModelResult(graph, options, path);
        });
        // If the library let SIGXFSZ end the child, no result would come back and the status would
        // still be -100, which fails here.
        EXPECT_EQ(result.status, c.status) << result.message;
        EXPECT_EQ(result.systemError, c.error);
        EXPECT_NE(std::string(result.message).find(std::strerror(c.error)), std::string::npos) << result.message;
        EXPECT_EQ(readFile(path), earlier);
        // The half-written temporary file must be gone too, not only the destination left alone.
        EXPECT_EQ(dir.entries(), std::set<std::string>{"model.lp"});
    }

    // An interruption requested before the run writes nothing either.
    volatile int cancel = SIGTERM;
    // The options hold a pointer to the flag and not its value, so the flag has to outlive the
    // call. It is nonzero from the start, so the call has to notice it without any help from
    // timing.
    gridlp_options cancelled = options;
    cancelled.cancel = &cancel;
    gridlp_report report;
    EXPECT_EQ(gridlp_write_model(graph.values.data(), graph.n, graph.n, &cancelled, path.c_str(), &report),
              GRIDLP_ERROR_INTERRUPTED);
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"model.lp"});
}

TEST(WriteModelApi, ReportsAFullDeviceOnADescriptor) {
    // Linux fails every write to this device with ENOSPC, which gives a full disk without filling
    // one. The skip covers systems that lack the device.
    const int fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    const Matrix graph = smallGraph();
    const gridlp_options options = optionsWith(0);
    gridlp_report report;
    EXPECT_EQ(gridlp_write_model_fd(graph.values.data(), 6, 6, &options, fd, &report), GRIDLP_ERROR_WRITE);
    ::close(fd);
    EXPECT_EQ(report.systemError, ENOSPC);
    EXPECT_NE(std::string(report.message).find(std::strerror(ENOSPC)), std::string::npos) << report.message;
}

TEST(WriteModelApi, ReportsMemoryItCannotHave) {
    ScratchDirectory dir;
    const std::string path = dir.file("model.lp");
    const gridlp_options options = optionsWith(0);

    // So many nodes that the size of the working storage overflows: refused
    // before the weights are read (one double stands in for them).
    const double one = 0.0;
    gridlp_report report;
    // With the count at INT_MAX, reading even the second weight would run past the single double,
    // so the size check has to come first. gridlp_working_storage_bytes answers -1 for the same
    // size.
    EXPECT_EQ(gridlp_write_model(&one, INT_MAX, INT_MAX, &options, path.c_str(), &report), GRIDLP_ERROR_MEMORY);
    EXPECT_EQ(gridlp_working_storage_bytes(INT_MAX, 0), -1);

    // The overflow checks above still run under the sanitizer; the skip ends the test from here
    // on.
    if (kSanitized) GTEST_SKIP() << "an address space limit does not mix with the sanitizer's shadow memory";
    // A real shortage: the caller's matrix fits, the library's copy does not.
    const std::string earlier = "kept\n";
    writeFile(path, earlier);
    const ChildResult result = inChild([&] {
        Matrix graph(3000);  // 72 MB; the library needs as much again and more
        for (int i = 0; i + 1 < graph.n; ++i) graph.edge(i, i + 1);
        // The size is read after the matrix exists, so the limit set below counts it as already
        // paid for. VmSize is given in kB; substr(7) drops the label, and stoll skips the blanks
        // and stops at the unit.
        std::ifstream status("/proc/self/status");
        std::string line;
        long long sizeKb = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) sizeKb = std::stoll(line.substr(7));
        // Leaves 32 MiB beyond what the child uses now. That is enough for small allocations, but
        // not for a second matrix of 3000 * 3000 * 8 = 72,000,000 bytes.
        setLimit(RLIMIT_AS, static_cast<rlim_t>(sizeKb + 32 * 1024) * 1024);
        return writeModelResult(graph, options, path);
    });
    EXPECT_EQ(result.status, GRIDLP_ERROR_MEMORY) << result.message;
    EXPECT_NE(std::string(result.message).find("out of memory"), std::string::npos) << result.message;
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(dir.entries(), std::set<std::string>{"model.lp"});
}

TEST(WriteModelApi, KeepsLinksPermissionsAndDevices) {
    ScratchDirectory dir;
    const Matrix graph = smallGraph();
    const gridlp_options options = optionsWith(0);
    const std::string expected = classicOutput(graph, options, dir.file("classic.lp"));

    writeFile(dir.file("target.lp"), "old\n");
    ASSERT_EQ(::symlink("target.lp", dir.file("link.lp").c_str()), 0);
    gridlp_report report;
    ASSERT_EQ(gridlp_write_model(graph.values.data(), 6, 6, &options, dir.file("link.lp").c_str(), &report), GRIDLP_OK)
        << report.message;
    struct stat link {};
    ASSERT_EQ(::lstat(dir.file("link.lp").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    // The new text must be reachable under the target's name: the link is followed, and what it
    // points to gets the model.
    EXPECT_EQ(readFile(dir.file("target.lp")), expected);

    // The replaced file keeps its permissions.
    ASSERT_EQ(::chmod(dir.file("target.lp").c_str(), 0640), 0);
    ASSERT_EQ(gridlp_write_model(graph.values.data(), 6, 6, &options, dir.file("target.lp").c_str(), &report),
              GRIDLP_OK);
    struct stat replaced {};
    ASSERT_EQ(::stat(dir.file("target.lp").c_str(), &replaced), 0);
    // 0640 is neither the usual 0644 of a new file nor the 0600 of a private temporary one, so a
    // mode that was not carried over would show. The mask takes in the set-ID and sticky bits as
    // well.
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);

    // A pipe (like a device) is written in place, not replaced by a
    // regular file.
    const std::string fifo = dir.file("pipe.lp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A blocking open for reading would wait here for a writer that does not exist yet. Once open,
    // the non-blocking flag is cleared again, so that the drain waits for data and does not stop
    // on an empty pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETFL, 0);
    // A writer of the test's own holds the pipe open until the library is
    // done, so that the drain cannot read end-of-file before the library
    // has opened it.
    const int holder = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    std::string received;
    // Reads while the library writes. Without a reader at work, a model larger than the pipe's
    // buffer would leave the call below waiting.
    std::thread drain([&] {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(reader, buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(got));
    });
    const int status = gridlp_write_model(graph.values.data(), 6, 6, &options, fifo.c_str(), &report);
    ::close(holder);
    // The join comes after the holder is closed: while any writer is open the drain sees no end of
    // file, and the two would wait for each other.
    drain.join();
    ::close(reader);
    // Checked only after the join. A failing ASSERT returns from the test at once, and destroying
    // a thread that is still joinable would end the whole program.
    ASSERT_EQ(status, GRIDLP_OK) << report.message;
    struct stat pipe {};
    ASSERT_EQ(::lstat(fifo.c_str(), &pipe), 0);
    EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
    EXPECT_EQ(received, expected);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"classic.lp", "link.lp", "pipe.lp", "target.lp"}));
}

TEST(WriteModelApi, FollowsLinksToFilesAndToOpenDescriptors) {
    ScratchDirectory dir;
    const Matrix graph = smallGraph();
    const gridlp_options options = optionsWith(0);
    const std::string expected = classicOutput(graph, options, dir.file("classic.lp"));
    gridlp_report report;
    // All writes of this test share the one report, so the message printed on failure is that of
    // the latest call.
    const auto write = [&](const std::string& path) {
        return gridlp_write_model(graph.values.data(), 6, 6, &options, path.c_str(), &report);
    };

    // A dangling link: its target is created and the link kept.
    ASSERT_EQ(::symlink("made.lp", dir.file("fresh.lp").c_str()), 0);
    ASSERT_EQ(write(dir.file("fresh.lp")), GRIDLP_OK) << report.message;
    // The dangling link named "made.lp", which did not exist. The model must land there, beside
    // the link, and not in place of it.
    EXPECT_EQ(readFile(dir.file("made.lp")), expected);
    struct stat link {};
    ASSERT_EQ(::lstat(dir.file("fresh.lp").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    // An open descriptor named through /proc/self/fd and /dev/fd is written
    // as it stands: appended to a log opened for appending, not replacing it.
    writeFile(dir.file("log.txt"), "a line of the log\n");
    const int log = ::open(dir.file("log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(log, 0);
    ASSERT_EQ(write("/proc/self/fd/" + std::to_string(log)), GRIDLP_OK) << report.message;
    ::close(log);
    // The earlier line must still come first. Resolving the name to log.txt and replacing that
    // file would lose it, and so would truncating it.
    EXPECT_EQ(readFile(dir.file("log.txt")), "a line of the log\n" + expected);

    // A file already removed from its directory, open as a descriptor.
    const int removed = ::open(dir.file("gone.lp").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(removed, 0);
    ASSERT_EQ(::unlink(dir.file("gone.lp").c_str()), 0);
    ASSERT_EQ(write("/dev/fd/" + std::to_string(removed)), GRIDLP_OK) << report.message;
    // One byte more than expected, so that pread would return a larger count if the library had
    // written too much. Reading at offset 0 does not depend on where the writes left the file
    // position.
    std::string text(expected.size() + 1, '\0');
    EXPECT_EQ(::pread(removed, text.data(), text.size(), 0), static_cast<ssize_t>(expected.size()));
    text.resize(expected.size());
    EXPECT_EQ(text, expected);
    ::close(removed);
    // gone.lp must not reappear: the unlinked file was written through its descriptor, and no new
    // file was made under its old name.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"classic.lp", "fresh.lp", "made.lp", "log.txt"}));
}

TEST(WriteModelApi, WritesNamesAndPathsUpToTheSystemsLimits) {
    ScratchDirectory dir;
    const Matrix graph = smallGraph();
    const gridlp_options options = optionsWith(0);
    const std::string expected = classicOutput(graph, options, dir.file("classic.lp"));
    // A path just below PATH_MAX, through directories of 200-byte names,
    // ending in a name of NAME_MAX bytes: the temporary file beside it must
    // fit both limits too.
    std::string deep = dir.path();
    std::vector<std::string> levels;
    const auto room = [&] { return static_cast<std::size_t>(PATH_MAX - 2) - deep.size(); };
    // Adds directories until what is left just holds one last name. From the 22-byte scratch path,
    // with PATH_MAX 4096 and NAME_MAX 255, 18 levels of 200-byte names leave 454 bytes; a 19th
    // name of 454 - 256 = 198 bytes leaves 255.
    while (room() > NAME_MAX + 1) {
        deep += "/" + std::string(std::min<std::size_t>(200, room() - NAME_MAX - 1), 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << deep.size();
        levels.push_back(deep);
    }
    // The separator and the name bring the path to PATH_MAX - 1 bytes, which together with the
    // closing zero byte is the most the system accepts. The two assertions below hold the
    // construction to that.
    const std::string path = deep + "/" + std::string(room(), 'f');
    ASSERT_GE(path.size(), static_cast<std::size_t>(PATH_MAX - 2));
    ASSERT_LE(path.size() - deep.size() - 1, static_cast<std::size_t>(NAME_MAX));
    gridlp_report report;
    ASSERT_EQ(gridlp_write_model(graph.values.data(), 6, 6, &options, path.c_str(), &report), GRIDLP_OK)
        << report.message;
    EXPECT_EQ(readFile(path), expected);
    DIR* listing = ::opendir(deep.c_str());
    ASSERT_NE(listing, nullptr);
    int entries = 0;
    while (const dirent* entry = ::readdir(listing))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++entries;
    ::closedir(listing);
    // Exactly the model itself: a temporary file that could not be renamed or removed at this
    // length would make it two.
    EXPECT_EQ(entries, 1);
    ::unlink(path.c_str());
    // Deepest directory first, as rmdir takes only empty ones. ScratchDirectory does not descend,
    // so this cleanup has to happen here.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) ::rmdir(level->c_str());
}

TEST(WriteModelApi, KeepsTheOwnerAndRespectsWriteProtection) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files as another user";
    ScratchDirectory dir;
    // mkdtemp gives the directory mode 0700. The child processes below run as another user and
    // must be able to create and rename files in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const Matrix graph = smallGraph();
    const gridlp_options options = optionsWith(0);
    const std::string expected = classicOutput(graph, options, dir.file("classic.lp"));
    constexpr uid_t kOther = 65534;

    // Root replacing another user's file: the file stays theirs.
    writeFile(dir.file("theirs.lp"), "old\n");
    ASSERT_EQ(::chown(dir.file("theirs.lp").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(dir.file("theirs.lp").c_str(), 0640), 0);
    gridlp_report report;
    ASSERT_EQ(gridlp_write_model(graph.values.data(), 6, 6, &options, dir.file("theirs.lp").c_str(), &report),
              GRIDLP_OK)
        << report.message;
    struct stat theirs {};
    ASSERT_EQ(::stat(dir.file("theirs.lp").c_str(), &theirs), 0);
    // A file written afresh by root would belong to root, so owner and group must have been handed
    // over to match the file it replaces.
    EXPECT_EQ(theirs.st_uid, kOther);
    EXPECT_EQ(theirs.st_gid, kOther);
    EXPECT_EQ(theirs.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(dir.file("theirs.lp")), expected);

    // Another user, who cannot keep root as the owner: a set-user-ID bit
    // does not pass to their file; and their own write-protected file is
    // refused and kept.
    writeFile(dir.file("roots.lp"), "old\n");
    // World-writable, so the other user may replace it, and with the set-user-ID bit on. Passing
    // that bit on would let programs run under the identity of the new owner, hence 0666 expected
    // below.
    ASSERT_EQ(::chmod(dir.file("roots.lp").c_str(), 04666), 0);
    writeFile(dir.file("protected.lp"), "old\n");
    ASSERT_EQ(::chown(dir.file("protected.lp").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(dir.file("protected.lp").c_str(), 0444), 0);
    const ChildResult replaced = inChild([&] {
        // The group goes first: after setuid the process has no right left to change it. Neither
        // change could be undone, so both happen in a child. If one fails, the default status of
        // -100 makes the check fail.
        if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) return ChildResult{};
        return writeModelResult(graph, options, dir.file("roots.lp"));
    });
    EXPECT_EQ(replaced.status, GRIDLP_OK) << replaced.message;
    struct stat roots {};
    ASSERT_EQ(::stat(dir.file("roots.lp").c_str(), &roots), 0);
    EXPECT_EQ(roots.st_uid, kOther);
    EXPECT_EQ(roots.st_mode & 07777, 0666u);
    // The directory is writable for this user, so a rename over the file would succeed. The
    // refusal must therefore come from the file's own mode, 0444, and it has to be tried as the
    // other user because root is not bound by that mode.
    const ChildResult refused = inChild([&] {
        if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) return ChildResult{};
        return writeModelResult(graph, options, dir.file("protected.lp"));
    });
    EXPECT_EQ(refused.status, GRIDLP_ERROR_OPEN) << refused.message;
    EXPECT_EQ(refused.systemError, EACCES);
    EXPECT_EQ(readFile(dir.file("protected.lp")), "old\n");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"classic.lp", "theirs.lp", "roots.lp", "protected.lp"}));
}

TEST(WriteModelApi, RunsFromSeveralThreadsTakeTurns) {
    // The two graphs differ in size, so a run that read the other's globals
    // would write other symmetry rows and report other figures.
    ScratchDirectory dir;
    Matrix small(7), large(30);
    for (int i = 0; i + 1 < small.n; ++i) small.edge(i, i + 1);
    // A ring of 30 nodes plus ten chords, one from every third node to the node seven further on.
    for (int i = 0; i < large.n; ++i) {
        large.edge(i, (i + 1) % large.n);
        if (i % 3 == 0) large.edge(i, (i + 7) % large.n);
    }
    const gridlp_options options = optionsWith(2);
    // Both expected texts are made before any thread starts, as the classic function works through
    // the same globals.
    const std::string expectedSmall = classicOutput(small, options, dir.file("small.lp"));
    const std::string expectedLarge = classicOutput(large, options, dir.file("large.lp"));
    // Failures are counted, not asserted, inside the threads. Each thread has its own file and its
    // own counter, so the library's globals are what the two compete for.
    const auto runs = [&](const Matrix& graph, const std::string& name, const std::string& expected, int& wrong) {
        for (int round = 0; round < 15; ++round) {
            gridlp_report report;
            const std::string path = dir.file(name);
            const int status = gridlp_write_model(graph.values.data(), graph.n, graph.n, &options, path.c_str(), &report);
            if (status != GRIDLP_OK || report.nNodes != graph.n || readFile(path) != expected) ++wrong;
        }
    };
    int wrongSmall = 0, wrongLarge = 0;
    std::thread first([&] { runs(small, "small-run.lp", expectedSmall, wrongSmall); });
    std::thread second([&] { runs(large, "large-run.lp", expectedLarge, wrongLarge); });
    first.join();
    second.join();
    // Read after both joins, so the counters are complete and no thread can still be writing them.
    EXPECT_EQ(wrongSmall, 0);
    EXPECT_EQ(wrongLarge, 0);
}

TEST(WriteModelApi, WaitsForReadersButNotPastTheCancelFlag) {
    ScratchDirectory dir;
    const Matrix graph = smallGraph();
    const gridlp_options options = optionsWith(0);
    const std::string expected = classicOutput(graph, options, dir.file("classic.lp"));

    // A FIFO nobody opens for reading: the call waits until cancelled.
    const std::string fifo = dir.file("pipe.lp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    volatile int cancel = 0;
    gridlp_options cancellable = options;
    cancellable.cancel = &cancel;
    std::atomic<bool> returned{false};
    // The pause gives the call below time to reach its wait for a reader, so that the flag has to
    // end a wait already under way. The polling that follows allows up to 100 * 50 ms = 5 s for
    // this.
    std::thread stop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = 1;
        // Should the flag go unheeded, a late reader ends the wait, so that
        // the test fails instead of hanging.
        for (int tick = 0; tick < 100 && !returned; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Opening the reading end releases a writer stuck on the FIFO, and reading to the end lets
        // it finish. The call then returns a status other than GRIDLP_ERROR_INTERRUPTED and the
        // test fails.
        if (!returned) {
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
            char buffer[4096];
            while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
            }
            if (reader >= 0) ::close(reader);
        }
    });
    gridlp_report report;
    EXPECT_EQ(gridlp_write_model(graph.values.data(), 6, 6, &cancellable, fifo.c_str(), &report),
              GRIDLP_ERROR_INTERRUPTED)
        << report.message;
    // Set before the join. Otherwise the helper would poll to the end and then open a FIFO that
    // nobody writes to any more, and the join would never return.
    returned = true;
    stop.join();
    struct stat entry {};
    ASSERT_EQ(::lstat(fifo.c_str(), &entry), 0);
    // The cancelled call must leave the FIFO as it was, neither removed nor replaced by a regular
    // file.
    EXPECT_TRUE(S_ISFIFO(entry.st_mode));

    // A non-blocking pipe that fills up: the writer waits for the reader
    // instead of failing with EAGAIN.
    Matrix larger(30);
    for (int i = 0; i + 1 < larger.n; ++i) larger.edge(i, i + 1);
    const std::string largerExpected = classicOutput(larger, options, dir.file("larger.lp"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    std::string received;
    // Reading starts late so that the writer can fill the pipe first. Only the writing end is
    // non-blocking; the reads here wait for data and end when the last writer closes.
    std::thread drain([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(got));
    });
    const int status = gridlp_write_model_fd(larger.values.data(), 30, 30, &options, ends[1], &report);
    ::close(ends[1]);
    drain.join();
    ::close(ends[0]);
    // The status is looked at only after the thread has been joined and the descriptors closed.
    // Count and text together show that no piece was lost or sent twice when a write could not go
    // through at once.
    EXPECT_EQ(status, GRIDLP_OK) << report.message;
    EXPECT_EQ(report.bytesWritten, static_cast<long long>(largerExpected.size()));
    EXPECT_EQ(received, largerExpected);
}

}  // namespace
