// Faults around the error-returning API and the classic entry point: bad
// destinations, a disk that fills or a size limit hit in the middle of a
// model, signals during a large write, and memory that cannot be had. In
// every case the earlier file must survive, no temporary file may be left
// behind, and the status and message must say what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "gridlp/gridlp.h"

namespace {

using gridlp::fault::ChildOutcome;
using gridlp::fault::directoryEntries;
using gridlp::fault::readFile;
using gridlp::fault::runInChild;
using gridlp::fault::ScratchDirectory;
using gridlp::fault::writeFile;

const std::string kEarlier = "the earlier model, which must survive\n";

// A small graph with a few edges of mixed weights.
std::vector<double> sampleWeights(int n) {
    std::vector<double> w(static_cast<std::size_t>(n) * n + 1, 0.0);
    for (int i = 0; i + 1 < n; ++i) {
        w[static_cast<std::size_t>(i) * n + i + 1] = i % 2 ? 1.0 : 2.5;
        w[static_cast<std::size_t>(i + 1) * n + i] = i % 2 ? 1.0 : 2.5;
    }
    return w;
}

gridlp_options modeOptions(int cutMode) {
    gridlp_options options;
    // The defaults come first: the call fills the struct, so a field set before it would be lost.
    gridlp_default_options(&options);
    options.cutMode = cutMode;
    return options;
}

// The model as the descriptor entry writes it, for comparison.
std::string referenceModel(int n, int cutMode) {
    const std::vector<double> w = sampleWeights(n);
    const gridlp_options options = modeOptions(cutMode);
    // An anonymous file in memory takes the model, so no path or rename is involved and the text
    // can serve as a yardstick for the entries that take a path.
    const int fd = ::memfd_create("gridlp-reference", MFD_CLOEXEC);
    gridlp_report report;
    EXPECT_EQ(gridlp_write_model_fd(w.data(), n, n, &options, fd, &report), GRIDLP_OK) << report.message;
    // The size is the offset of the end; pread then reads from 0, whatever the descriptor's own
    // offset is.
    std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    ::close(fd);
    return text;
}

// The child's side of a staged fault: run the API, hand status, errno and
// message back through the exit status and standard output.
int writeAndReport(const std::string& path, int n, int cutMode, const volatile int* cancel = nullptr) {
    const std::vector<double> w = sampleWeights(n);
    gridlp_options options = modeOptions(cutMode);
    options.cancel = cancel;
    gridlp_report report;
    const int status = gridlp_write_model(w.data(), n, n, &options, path.c_str(), &report);
    // The first blank separates the errno from the message, which parseChild relies on.
    std::printf("%d %s", report.systemError, report.message);
    return status;
}

struct ChildReport {
    int status;
    int systemError;
    std::string message;
};

ChildReport parseChild(const ChildOutcome& outcome) {
    ChildReport report{outcome.exitStatus, 0, ""};
    // The split is at the first blank, as the message has blanks of its own: "2 cannot open" gives
    // 2 and "cannot open". Output without a blank leaves the error number at 0 and the message
    // empty.
    const std::size_t blank = outcome.output.find(' ');
    if (blank != std::string::npos) {
        report.systemError = std::atoi(outcome.output.substr(0, blank).c_str());
        report.message = outcome.output.substr(blank + 1);
    }
    return report;
}

std::string describe(int status, const char* message) {
    return "status " + std::to_string(status) + ", message \"" + message + "\"";
}

TEST(DestinationFaults, AreReportedWithTheReasonAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::string relativePath;  // below the scratch directory
        bool makeDirectory;        // create the path itself as a directory
        int systemError;
    };
    const Case cases[] = {
        {"directory missing", "no such directory/model.lp", false, ENOENT},
        {"a directory given as the file", "model.lp", true, EISDIR},
        {"a file below a plain file", "plain/model.lp", false, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        // The last row needs this plain file as a parent that is no directory (ENOTDIR); in the
        // others it is a bystander that must come through unchanged.
        writeFile(scratch / "plain", kEarlier);
        const std::string path = scratch / c.relativePath;
        if (c.makeDirectory) {
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        }
        // The list is taken after the row's own directory is made, so a later difference can come
        // only from the call.
        const auto before = scratch.entries();

        const std::vector<double> w = sampleWeights(5);
        const gridlp_options options = modeOptions(0);
        gridlp_report report;
        const int status = gridlp_write_model(w.data(), 5, 5, &options, path.c_str(), &report);

        EXPECT_EQ(status, GRIDLP_ERROR_OPEN) << describe(status, report.message);
        EXPECT_EQ(report.systemError, c.systemError);
        EXPECT_NE(std::strstr(report.message, path.c_str()), nullptr) << report.message;
        EXPECT_NE(std::strstr(report.message, std::strerror(c.systemError)), nullptr) << report.message;
        EXPECT_EQ(scratch.entries(), before);
        EXPECT_EQ(readFile(scratch / "plain"), kEarlier);
        struct stat info{};
        if (c.makeDirectory) {
            EXPECT_TRUE(::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
        }
    }
}

TEST(DestinationFaults, AnUnwritableDirectoryKeepsTheEarlierFile) {
    ScratchDirectory scratch;
    const std::string directory = scratch / "locked";
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    // The file is written before the directory is closed to writing; the other way round an
    // unprivileged test could not create it.
    writeFile(directory + "/model.lp", kEarlier);
    ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);
    // Root writes anywhere: the child gives up its privileges first.
    const ChildOutcome outcome = runInChild([&] {
        // setgid comes before setuid because the group can no longer be changed once root is given
        // up. The 71 is the test's own mark and is checked ahead of the library's status.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 71;
        return writeAndReport(directory + "/model.lp", 5, 0);
    });
    const ChildReport report = parseChild(outcome);
    ASSERT_NE(report.status, 71) << "could not drop privileges";
    EXPECT_EQ(report.status, GRIDLP_ERROR_OPEN) << outcome.output;
    EXPECT_EQ(report.systemError, EACCES);
    EXPECT_NE(report.message.find(std::strerror(EACCES)), std::string::npos) << report.message;
    EXPECT_EQ(readFile(directory + "/model.lp"), kEarlier);
    EXPECT_EQ(directoryEntries(directory), std::vector<std::string>{"model.lp"});
}

TEST(DestinationFaults, APathWithBlanksAndNonAsciiCharactersIsWrittenAndReplaced) {
    ScratchDirectory scratch;
    const std::string directory = scratch / "Modelle mit Lücken ☃";
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    const std::string path = directory + "/grüße – Ω model.lp";
    writeFile(path, kEarlier);

    const std::vector<double> w = sampleWeights(6);
    const gridlp_options options = modeOptions(0);
    gridlp_report report;
    ASSERT_EQ(gridlp_write_model(w.data(), 6, 6, &options, path.c_str(), &report), GRIDLP_OK) << report.message;
    EXPECT_EQ(readFile(path), referenceModel(6, 0));
    EXPECT_EQ(directoryEntries(directory), std::vector<std::string>{"grüße – Ω model.lp"});

    // The classic entry takes the same bytes as its path.
    const std::string classicPath = directory + "/klassisch – ü.lp";
    // The classic entry takes its arguments by pointer, so the numbers need variables, and one
    // zero can serve several of them. It also takes a matrix that is not const, hence the copy of
    // w.
    int n = 6, rowStride = 6, cutMode = 0, off = 0;
    char* name = const_cast<char*>(classicPath.c_str());
    std::vector<double> weights = w;
    buildLPFiles(weights.data(), nullptr, &rowStride, &n, nullptr, &cutMode, &off, &off, &off, &off, &off, &off,
                 &off, &name);
    EXPECT_EQ(readFile(classicPath), referenceModel(6, 0));
}

// A base model of 30 nodes is about 4 MB; both limits below stop it early.
constexpr int kLargeNodes = 30;
// 256 KiB, or 262144 bytes, is about a sixteenth of that model, yet far more than the earlier
// file, which has to fit on the small disk too.
constexpr long kSmallLimit = 256 * 1024;

TEST(WriteFaults, AFileSizeLimitInTheMiddleIsAWriteErrorAndKeepsTheEarlierFile) {
    ScratchDirectory scratch;
    const std::string path = scratch / "model.lp";
    writeFile(path, kEarlier);
    // SIGXFSZ keeps its default action, which would end the process.
    const ChildOutcome outcome = runInChild([&] {
        // The limit is set in the child alone, whose death by SIGXFSZ would show here as a wrong
        // status instead of ending the test run.
        const rlimit limit{static_cast<rlim_t>(kSmallLimit), static_cast<rlim_t>(kSmallLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 71;
        return writeAndReport(path, kLargeNodes, -1);
    });
    const ChildReport report = parseChild(outcome);
    EXPECT_EQ(report.status, GRIDLP_ERROR_WRITE) << outcome.output;
    EXPECT_EQ(report.systemError, EFBIG);
    EXPECT_NE(report.message.find(std::strerror(EFBIG)), std::string::npos) << report.message;
    EXPECT_NE(report.message.find(path), std::string::npos) << report.message;
    EXPECT_EQ(readFile(path), kEarlier);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"model.lp"});
}

TEST(WriteFaults, AFullFilesystemIsAWriteErrorAndKeepsTheEarlierFile) {
    ScratchDirectory scratch;
    const std::string mountPoint = scratch / "small disk";
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    const std::string size = "size=" + std::to_string(kSmallLimit);
    // Mounting needs privileges, so a refusal skips the test. A full disk raises no signal, so
    // this case can run in the test process itself.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, size.c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); the file-size limit test covers the same path";
    const std::string path = mountPoint + "/model.lp";
    writeFile(path, kEarlier);

    const std::vector<double> w = sampleWeights(kLargeNodes);
    const gridlp_options options = modeOptions(-1);
    gridlp_report report;
    const int status = gridlp_write_model(w.data(), kLargeNodes, kLargeNodes, &options, path.c_str(), &report);
    const std::string message = report.message;
    // What the mount holds is read before it is detached, since afterwards the path shows the bare
    // directory beneath. MNT_DETACH takes the mount out of the tree even if something still uses
    // it, so the scratch directory can be removed.
    const auto entries = directoryEntries(mountPoint);
    const std::string survivor = readFile(path);
    ::umount2(mountPoint.c_str(), MNT_DETACH);

    EXPECT_EQ(status, GRIDLP_ERROR_WRITE) << describe(status, report.message);
    EXPECT_EQ(report.systemError, ENOSPC);
    EXPECT_NE(message.find(std::strerror(ENOSPC)), std::string::npos) << message;
    EXPECT_EQ(survivor, kEarlier);
    EXPECT_EQ(entries, std::vector<std::string>{"model.lp"});
}

TEST(WriteFaults, ADescriptorThatRefusesTheBytesIsAWriteError) {
    struct Case {
        const char* name;
        int systemError;
        std::function<int()> open;  // returns the descriptor to write to
    };
    // /dev/full is a Linux device on which writes fail with ENOSPC.
    const Case cases[] = {
        {"a full device", ENOSPC, [] { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); }},
        {"a pipe whose reader has gone", EPIPE,
         [] {
             // The pipe is made in the child, so no other process holds a copy of its read end,
             // and closing this one leaves the pipe without a reader: a write then gives EPIPE.
             int ends[2];
             if (::pipe(ends) != 0) return -1;
             ::close(ends[0]);
             return ends[1];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SIGPIPE keeps its default action, which would end the process.
        const ChildOutcome outcome = runInChild([&] {
            const int fd = c.open();
            if (fd < 0) return 71;
            const std::vector<double> w = sampleWeights(8);
            const gridlp_options options = modeOptions(0);
            gridlp_report report;
            const int status = gridlp_write_model_fd(w.data(), 8, 8, &options, fd, &report);
            std::printf("%d %s", report.systemError, report.message);
            return status;
        });
        const ChildReport report = parseChild(outcome);
        EXPECT_EQ(report.status, GRIDLP_ERROR_WRITE) << outcome.output;
        EXPECT_EQ(report.systemError, c.systemError);
        EXPECT_NE(report.message.find(std::strerror(c.systemError)), std::string::npos) << report.message;
    }
}

// The handler sets this and the library reads it through options.cancel; volatile makes each read
// go to memory. The handler runs in the child and changes the child's copy, so the parent's stays
// 0 and the round for the second signal starts afresh.
volatile int cancelRequested = 0;
void requestCancel(int) { cancelRequested = 1; }

TEST(Interruption, ASignalDuringALargeWriteStopsItAndKeepsTheEarlierFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDirectory scratch;
        const std::string path = scratch / "model.lp";
        writeFile(path, kEarlier);
        bool temporarySeen = false;
        const ChildOutcome outcome = runInChild(
            [&] {
                // The braces zero sa_flags, so there is no SA_RESTART and a blocking call comes
                // back with EINTR. The handler is installed before the write begins; once the
                // parent has seen the temporary file, its signal therefore meets the handler and
                // not the default action, which would end the child.
                struct sigaction action{};
                action.sa_handler = requestCancel;
                ::sigaction(signal, &action, nullptr);
                // About 200 MB: far longer than the parent needs to see it start.
                return writeAndReport(path, 120, -1, &cancelRequested);
            },
            [&](pid_t child) {
                // model.lp is one entry, so a second one means that the write has begun. The wait
                // is bounded at 20000 steps of 1 ms, about 20 seconds; the signal is sent even
                // then, so the child is not left to write its whole model.
                for (int waited = 0; waited < 20000 && !temporarySeen; ++waited) {
                    temporarySeen = scratch.entries().size() > 1;
                    if (!temporarySeen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ::kill(child, signal);
            });
        const ChildReport report = parseChild(outcome);
        EXPECT_TRUE(temporarySeen) << "the temporary file never appeared";
        EXPECT_EQ(outcome.signal, 0) << "the child was killed instead of stopping";
        EXPECT_EQ(report.status, GRIDLP_ERROR_INTERRUPTED) << outcome.output;
        EXPECT_NE(report.message.find("interrupted"), std::string::npos) << report.message;
        EXPECT_EQ(readFile(path), kEarlier);
        EXPECT_EQ(scratch.entries(), std::vector<std::string>{"model.lp"});
    }
}

TEST(ClassicEntry, AnUnopenablePathPrintsTheMessageAndExitsWithOne) {
    struct Case {
        const char* name;
        std::string relativePath;
        bool makeDirectory;
    };
    const Case cases[] = {
        {"directory missing", "missing dir/model.lp", false},
        {"a directory given as the file", "a directory", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        const std::string path = scratch / c.relativePath;
        if (c.makeDirectory) {
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        }
        const auto before = scratch.entries();
        const ChildOutcome outcome = runInChild([&] {
            std::vector<double> w = sampleWeights(4);
            int n = 4, rowStride = 4, cutMode = 0, off = 0;
            char* name = const_cast<char*>(path.c_str());
            buildLPFiles(w.data(), nullptr, &rowStride, &n, nullptr, &cutMode, &off, &off, &off, &off, &off, &off,
                         &off, &name);
            return 0;  // not reached: the entry ends the process
        });
        EXPECT_EQ(outcome.exitStatus, 1);
        // The output is compared whole, so a further line would fail the test; the path follows
        // the exclamation mark without a blank.
        EXPECT_EQ(outcome.output, "ERROR: Can't open output file !" + path + "\n");
        EXPECT_EQ(scratch.entries(), before);
    }
}

// buildLPFiles on n nodes of the sample graph, base model, to path.
void classicRun(int n, const std::string& path) {
    std::vector<double> w = sampleWeights(n);
    int nodes = n, rowStride = n, cutMode = -1, off = 0;
    // name is a copy with a writable buffer, as the entry takes a char** and not a const string.
    std::string name = path;
    char* fileName = name.data();
    buildLPFiles(w.data(), nullptr, &rowStride, &nodes, nullptr, &cutMode, &off, &off, &off, &off, &off, &off, &off,
                 &fileName);
}

TEST(ClassicEntry, AWriteErrorThatPassesLosesOnlyThePiecesItHit) {
    // Write errors go unchecked: every later piece is still written. A file
    // size limit fails the writes until a watcher lifts it; the file then
    // goes on to the model's end.
    ScratchDirectory scratch;
    const std::string whole = scratch / "whole.lp", path = scratch / "model.lp";
    // The reference comes from the same entry with no limit set, so the two files differ just by
    // what the failed writes lost.
    classicRun(80, whole);
    const std::string expected = readFile(whole);
    const ChildOutcome outcome = runInChild([&] {
        // Ignored, SIGXFSZ no longer ends the process, and a write past the limit fails with EFBIG
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        constexpr rlim_t kLimit = 4096;
        // The soft limit is 4096 bytes while the hard one is unlimited: a process without
        // privileges may raise its soft limit only as far as the hard one, and the watcher has to
        // lift it again.
        const rlimit small{kLimit, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 71;
        // done lets the watcher stop if the file never reaches the limit; without it the join
        // below would wait for ever.
        std::atomic<bool> done{false};
        std::thread watcher([&] {
            struct stat file {};
            while (!done) {
                // The file can grow to 4096 bytes and no further while the limit holds, so that
                // size shows that the writes after it are failing. The new limit applies to the
                // whole process, hence also to the writing thread.
                if (::stat(path.c_str(), &file) == 0 && file.st_size >= static_cast<off_t>(kLimit)) {
                    const rlimit lifted{RLIM_INFINITY, RLIM_INFINITY};
                    ::setrlimit(RLIMIT_FSIZE, &lifted);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
        classicRun(80, path);
        done = true;
        watcher.join();
        return 0;
    });
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    const std::string written = readFile(path);
    // More than 4096 bytes shows that writing went on after the limit was lifted, less than the
    // reference that some pieces were lost before.
    EXPECT_GT(written.size(), 4096u);
    EXPECT_LT(written.size(), expected.size());
    // The ends are compared, since the lost pieces shift what comes after them. The tail leaves
    // out the first 4096 bytes, written before the failures: a file of 50000 bytes gives a tail of
    // 45904, one of 200000 gives 100000.
    const std::size_t tail = std::min<std::size_t>(100000, written.size() - 4096);
    EXPECT_EQ(written.substr(written.size() - tail), expected.substr(expected.size() - tail));
}

// An atexit handler takes no argument, so the path travels through this variable. It is set before
// the child is started and reaches the handler with the child's memory.
std::string exitHandlerPath;
void writeFromExitHandler() { classicRun(5, exitHandlerPath); }

TEST(ClassicEntry, AnExitHandlerMayCallItAgainAfterTheOpenFailure) {
    ScratchDirectory scratch;
    classicRun(5, scratch / "expected.lp");
    exitHandlerPath = scratch / "from-exit-handler.lp";
    const std::string unopenable = scratch / "missing dir/model.lp";
    const ChildOutcome outcome = runInChild([&] {
        ::alarm(30);  // a hang ends the child, not the test run
        // The failed open ends the process through exit, and exit runs this handler, so the entry
        // is called again while its first call has not returned. A lock still held by the first
        // call would block the second one until the alarm.
        std::atexit(writeFromExitHandler);
        classicRun(5, unopenable);
        return 0;  // not reached: the entry ends the process
    });
    EXPECT_EQ(outcome.signal, 0);
    // The status stays that of the failed open although the handler's own run succeeds, and just
    // one message is printed.
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.output, "ERROR: Can't open output file !" + unopenable + "\n");
    EXPECT_EQ(readFile(exitHandlerPath), readFile(scratch / "expected.lp"));
}

TEST(MemoryFaults, AGraphBeyondMemoryIsReportedAndLeavesNothingBehind) {
    // A million nodes want an 8 TB working matrix. The host block is mapped
    // without backing: it reads as zeros and costs nothing unless touched.
    constexpr int kNodes = 1000000;
    if (GRIDLP_FAULT_SANITIZED)
        GTEST_SKIP() << "the sanitizer's operator new ends the process instead of throwing std::bad_alloc";
    ScratchDirectory scratch;
    const std::string path = scratch / "model.lp";
    writeFile(path, kEarlier);
    const ChildOutcome outcome = runInChild([&] {
        // 10^6 times 10^6 entries of 8 bytes are 8 * 10^12 bytes; the cast keeps the product out
        // of int, where 10^12 does not fit.
        const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(kNodes) * kNodes;
        // With PROT_READ alone, a write into the host's matrix would end the child with a signal,
        // which the check of outcome.signal would show. The mapping is not released, as it ends
        // with the child.
        void* block = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED) return 71;
        gridlp_options options = modeOptions(-1);
        gridlp_report report;
        const int status = gridlp_write_model(static_cast<const double*>(block), kNodes, kNodes, &options,
                                              path.c_str(), &report);
        std::printf("%d %s", report.systemError, report.message);
        return status;
    });
    const ChildReport report = parseChild(outcome);
    ASSERT_NE(report.status, 71) << "could not map the host block";
    // The shortage must come back as a status from the call; a child killed for its memory use
    // would show a signal here.
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(report.status, GRIDLP_ERROR_MEMORY) << outcome.output;
    EXPECT_NE(report.message.find("memory"), std::string::npos) << report.message;
    EXPECT_EQ(readFile(path), kEarlier);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"model.lp"});
}

}  // namespace
