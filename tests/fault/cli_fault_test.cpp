// Faults seen from the shell: `gridlp write` with bad destinations, a full
// disk or a size limit, SIGINT and SIGTERM in the middle of a large model,
// paths with blanks and non-ASCII characters, and a graph too large for the
// machine. The tool must say what happened, exit with its documented status
// (1 output failure, 2 bad input, 128 + signal when interrupted), keep any
// earlier file and leave no temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iostream>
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
using gridlp::fault::ProgramRun;
using gridlp::fault::readFile;
using gridlp::fault::runProgram;
using gridlp::fault::ScratchDirectory;
using gridlp::fault::writeFile;

// Put at the destination before a write that is to fail and compared byte for byte afterwards. It
// is short enough to fit under the small limits and disks used below.
const std::string kEarlier = "the earlier model, which must survive\n";

// Four nodes in order of first appearance: Ärger, Öl, Ünd, ß.
const std::string kEdgeList = "Ärger Öl 2.5\nÖl Ünd\nÜnd Ärger 0.5\nÜnd ß\n";

// What the tool should write for kEdgeList with no options given: the same graph, entered by hand
// as a matrix, goes through the library with its default options. Comparing it with a run that
// changes the options would not be valid.
std::string expectedModel() {
    const int n = 4;
    std::vector<double> w(16, 0.0);
    // Sets both triangles, since the graph is undirected. An edge listed without a weight counts
    // as 1, so "Öl Ünd" becomes edge(1, 2, 1.0).
    auto edge = [&](int i, int j, double weight) { w[i * n + j] = w[j * n + i] = weight; };
    edge(0, 1, 2.5), edge(1, 2, 1.0), edge(2, 0, 0.5), edge(2, 3, 1.0);
    gridlp_options options;
    gridlp_default_options(&options);
    const int fd = ::memfd_create("gridlp-expected", MFD_CLOEXEC);
    gridlp_report report;
    EXPECT_EQ(gridlp_write_model_fd(w.data(), n, n, &options, fd, &report), GRIDLP_OK);
    // Seeking to the end yields the size; pread then reads from offset 0 whatever the file
    // position is.
    std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    ::close(fd);
    return text;
}

// A ring: its base model is about 200 MB, long enough to interrupt.
std::string ringEdgeList(int n) {
    std::string text;
    // The modulus closes the ring: n = 3 gives n0 n1, n1 n2, n2 n0.
    for (int v = 0; v < n; ++v) text += "n" + std::to_string(v) + " n" + std::to_string((v + 1) % n) + "\n";
    return text;
}

// Runs the command-line tool with its messages and its standard output in one string. run is taken
// by value, so withStandardError is set here whatever the caller chose.
ChildOutcome gridlp(const std::vector<std::string>& arguments, ProgramRun run = {}) {
    std::vector<std::string> command{GRIDLP_CLI_TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    run.withStandardError = true;
    return runProgram(command, run);
}

// The tests look for this system text in the tool's message instead of spelling it out.
std::string reason(int error) { return std::strerror(error); }

TEST(CommandLineFaults, BadDestinationsExitWithOneAndTheReason) {
    struct Case {
        const char* name;
        std::string relativeOutput;
        std::function<void(ScratchDirectory&)> setup;
        std::function<void()> beforeExec;
        // The errno whose text the message must contain; EACCES also selects the extra checks on
        // the locked directory.
        int systemError;
    };
    // Root ignores permission bits, so the 0555 directory would not stop it. The group goes first,
    // because after setuid the process may no longer change it. Status 71 tells a failed drop
    // apart from the tool's own failures; a run that is not root changes nothing.
    auto dropPrivileges = [] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(71);
    };
    const Case cases[] = {
        {"directory missing", "missing dir/out.lp", [](ScratchDirectory&) {}, {}, ENOENT},
        {"a directory given as the file", "out.lp", [](ScratchDirectory& s) { ::mkdir((s / "out.lp").c_str(), 0755); },
         {}, EISDIR},
        {"an unwritable directory", "locked/out.lp",
         [](ScratchDirectory& s) {
             ::mkdir((s / "locked").c_str(), 0755);
             // The earlier file has to be there before 0555 forbids creating it. mkdtemp makes the
             // scratch directory 0700, so it is then opened to 0755, or the dropped user could not
             // even reach the locked one.
             writeFile(s / "locked/out.lp", kEarlier);
             ::chmod((s / "locked").c_str(), 0555);
             ::chmod(s.path().c_str(), 0755);
         },
         dropPrivileges, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        // Mode 0644 lets the dropped user read the graph whatever the umask, so that the failure
        // comes from the output and not from the input.
        writeFile(scratch / "graph.edges", kEdgeList);
        ::chmod((scratch / "graph.edges").c_str(), 0644);
        c.setup(scratch);
        // Taken after setup, so what the case itself creates is not mistaken for a leftover.
        const auto before = scratch.entries();
        const std::string output = scratch / c.relativeOutput;
        const ChildOutcome outcome =
            gridlp({"write", scratch / "graph.edges", "-o", output}, {.beforeExec = c.beforeExec});
        ASSERT_NE(outcome.exitStatus, 71) << "could not drop privileges";
        EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
        EXPECT_NE(outcome.output.find(reason(c.systemError)), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find(output), std::string::npos) << outcome.output;
        // Exactly one newline: a single message line, with no second complaint after it.
        EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
        EXPECT_EQ(scratch.entries(), before);
        // entries() does not descend into subdirectories, so a temporary file left in the locked
        // directory would show only here.
        if (c.systemError == EACCES) {
            EXPECT_EQ(readFile(output), kEarlier);
            EXPECT_EQ(directoryEntries(scratch / "locked"), std::vector<std::string>{"out.lp"});
        }
    }
}

TEST(CommandLineFaults, PathsWithBlanksAndNonAsciiCharactersWork) {
    ScratchDirectory scratch;
    const std::string directory = scratch / "Gräphen und Modelle ☃";
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    const std::string graph = directory + "/straße – Ω.edges";
    const std::string output = directory + "/Modell für Ω.lp";
    writeFile(graph, kEdgeList);
    writeFile(output, kEarlier);
    const ChildOutcome outcome = gridlp({"write", graph, "-o", output});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.output;
    // The earlier text is replaced by the whole model, which depends on the graph alone and not on
    // the names of the files.
    EXPECT_EQ(readFile(output), expectedModel());
    // The list is in byte order, as directoryEntries sorts it: "M" comes before "s". It also shows
    // that no temporary file stayed behind.
    EXPECT_EQ(directoryEntries(directory), (std::vector<std::string>{"Modell für Ω.lp", "straße – Ω.edges"}));
}

TEST(CommandLineFaults, AFullDiskOrASizeLimitIsAnOutputFailureAndKeepsTheEarlierFile) {
    constexpr long kSmall = 256 * 1024;
    struct Case {
        const char* name;
        bool smallDisk;  // else a file-size limit
        int systemError;
    };
    const Case cases[] = {{"a file-size limit", false, EFBIG}, {"a full filesystem", true, ENOSPC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        // The ring has to be large enough for its model to exceed kSmall, or neither limit would
        // be reached.
        writeFile(scratch / "ring.edges", ringEdgeList(30));
        std::string directory = scratch.path();
        if (c.smallDisk) {
            directory = scratch / "small disk";
            ::mkdir(directory.c_str(), 0755);
            // tmpfs takes its capacity as a mount option in bytes, here size=262144.
            const std::string size = "size=" + std::to_string(kSmall);
            // Mounting needs privileges. Without them only this case is passed over, and the
            // file-size case has already run; GTEST_SKIP would mark the whole test as skipped.
            if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, size.c_str()) != 0) {
                std::cout << "skipped: cannot mount a small tmpfs (" << reason(errno) << ")\n";
                continue;
            }
        }
        const std::string output = directory + "/out.lp";
        writeFile(output, kEarlier);
        const auto before = directoryEntries(directory);
        // Past the room check, which would refuse the model before writing.
        const ChildOutcome outcome = gridlp({"write", scratch / "ring.edges", "--cuts", "none", "--no-room-check",
                                             "-o", output},
                                            {.beforeExec = [&] {
                                                if (c.smallDisk) return;
                                                // Soft and hard limit are equal and survive execv. A
                                                // write past the limit raises SIGXFSZ, which kills a
                                                // process by default; only one that ignores or
                                                // handles it sees EFBIG.
                                                const rlimit limit{kSmall, kSmall};
                                                ::setrlimit(RLIMIT_FSIZE, &limit);
                                            }});
        // Read before the unmount, since the contents of a tmpfs disappear with it.
        const std::string survivor = readFile(output);
        const auto after = directoryEntries(directory);
        // Detached before the checks and before scratch is destroyed, so that its destructor finds
        // a plain empty directory to remove.
        if (c.smallDisk) ::umount2(directory.c_str(), MNT_DETACH);
        // Shows that the tool outlived SIGXFSZ and reported the error itself.
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
        EXPECT_NE(outcome.output.find(reason(c.systemError)), std::string::npos) << outcome.output;
        EXPECT_EQ(survivor, kEarlier);
        EXPECT_EQ(after, before);
    }
}

// Without room for the model, solve answers with the search's layout and a
// note; with --no-search there is nothing to answer with, and it refuses.
// Either way the small disk is left empty.
TEST(CommandLineFaults, SolveDoesNotFillATemporaryDirectoryThatCannotHoldTheModel) {
    struct Case {
        std::vector<std::string> extra;
        int exitStatus;
        // Whether the output must contain a cost line, the sign that a layout was given.
        bool layout;
    };
    for (const Case& c : {Case{{}, 0, true}, Case{{"--no-search"}, 1, false}}) {
        ScratchDirectory scratch;
        // A model of about 2 MB; the chords keep the search from proving its
        // layout optimal, which would need no model at all.
        writeFile(scratch / "ring.edges", ringEdgeList(20) + "n0 n10\nn5 n15\nn3 n12\n");
        const std::string directory = scratch / "small disk";
        ::mkdir(directory.c_str(), 0755);
        // The 1 MiB disk is smaller than the model of about 2 MB, so the room check has to find it
        // too small.
        if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs (" << reason(errno) << ")";
        std::vector<std::string> arguments{"solve", scratch / "ring.edges"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        // TMPDIR changes in the child alone; the scratch directories of the test process stay
        // where they are.
        const ChildOutcome outcome =
            gridlp(arguments, {.beforeExec = [&] { ::setenv("TMPDIR", directory.c_str(), 1); }});
        const auto after = directoryEntries(directory);
        ::umount2(directory.c_str(), MNT_DETACH);
        EXPECT_EQ(outcome.exitStatus, c.exitStatus) << outcome.output;
        EXPECT_NE(outcome.output.find("the model of 20 nodes takes at least"), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find(directory + " has"), std::string::npos) << outcome.output;
        // The leading newline ties the match to the start of a line. Comparing with c.layout
        // checks both ways: a cost must appear in the first case and must not in the second.
        EXPECT_EQ(outcome.output.find("\ncost: ") != std::string::npos, c.layout) << outcome.output;
        EXPECT_TRUE(after.empty());
    }
}

TEST(CommandLineFaults, WriteRefusesAModelItsDestinationCannotHoldBeforeWriting) {
    ScratchDirectory scratch;
    writeFile(scratch / "ring.edges", ringEdgeList(20));  // a model of about 2 MB
    const std::string directory = scratch / "small disk";
    ::mkdir(directory.c_str(), 0755);
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs (" << reason(errno) << ")";
    const std::string output = directory + "/ring.lp";
    writeFile(output, kEarlier);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::function<void()> beforeExec;
    };
    // Both cases share one disk and run in this order, so ring.lp is present during the second as
    // well.
    const Case cases[] = {
        {"a file named by -o", {"-o", output}, {}},
        {"standard output sent to a file there", {}, [&] {
             // The file takes over standard output, while a copy of the pipe becomes standard
             // error. The refusal thus still reaches outcome.output, and any model text would land
             // in stdout.lp.
             const int fd = ::open((directory + "/stdout.lp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             const int keep = ::dup(1);
             ::dup2(fd, 1);
             ::dup2(keep, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"write", scratch / "ring.edges"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ChildOutcome outcome = gridlp(arguments, {.beforeExec = c.beforeExec});
        EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
        EXPECT_NE(outcome.output.find("the model of 20 nodes takes at least"), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find("give --no-room-check"), std::string::npos) << outcome.output;
        EXPECT_EQ(readFile(output), kEarlier);
        // No arguments marks the standard output case. The hook has already created the file, so
        // it exists even though the tool refuses, and it must be empty.
        if (c.arguments.empty()) {
            EXPECT_EQ(readFile(directory + "/stdout.lp"), "");
        }
    }
    const auto after = directoryEntries(directory);
    ::umount2(directory.c_str(), MNT_DETACH);
    // stdout.lp comes from the hook of the second case; any further name would be a temporary
    // file.
    EXPECT_EQ(after, (std::vector<std::string>{"ring.lp", "stdout.lp"}));
}

// The last moment of a write, after its last line: the file is synced and
// renamed. A shim preloaded into the tool makes fsync slow (see
// slow_fsync_shim.cpp) so that the signal lands there.
TEST(CommandLineFaults, ASignalDuringTheFinalSyncStillInterruptsTheWrite) {
    ScratchDirectory scratch;
    writeFile(scratch / "graph.edges", kEdgeList);
    const std::string output = scratch / "out.lp";
    // The shim's sign to the parent that fsync has been entered; without it the signal could
    // arrive while the model is still being written.
    const std::string mark = scratch / "fsync reached";
    // The variables are set in the child and pass through execv, so the test process never loads
    // the shim. verify_asan_link_order=0 lets a tool built with AddressSanitizer start although
    // another library is preloaded ahead of its runtime.
    const ChildOutcome outcome =
        gridlp({"write", scratch / "graph.edges", "-o", output},
               {.beforeExec =
                    [&] {
                        ::setenv("LD_PRELOAD", GRIDLP_SLOW_FSYNC_SHIM, 1);
                        ::setenv("GRIDLP_FAULT_SLOW_FSYNC_MS", "1000", 1);
                        ::setenv("GRIDLP_FAULT_SLOW_FSYNC_MARK", mark.c_str(), 1);
                        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1", 1);
                    },
                .whileRunning =
                    [&](pid_t child) {
                        // Polls about once a millisecond, so it gives up after some 20 seconds and
                        // sends the signal anyway; the assertion below then reports the missing
                        // mark. The child is not yet reaped at this point, so its id cannot belong
                        // to another process.
                        for (int waited = 0; waited < 20000 && ::access(mark.c_str(), F_OK) != 0; ++waited)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        ::kill(child, SIGTERM);
                    }});
    ASSERT_EQ(::access(mark.c_str(), F_OK), 0) << "fsync was never reached";
    EXPECT_EQ(outcome.signal, 0);
    // 128 + 15 for SIGTERM. A signal of 0 above means that the tool exited by itself with this
    // status.
    EXPECT_EQ(outcome.exitStatus, 143) << outcome.output;
    EXPECT_NE(outcome.output.find("interrupted by SIGTERM"), std::string::npos) << outcome.output;
    // Nothing cut short is left: either the whole model or none.
    const auto entries = scratch.entries();
    // A name that begins with a dot is taken for a temporary file; the test's own files have none.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& name) { return name[0] == '.'; }), 0);
    // The signal may take effect before or after the rename, so both outcomes are accepted, but an
    // existing file must be complete.
    if (std::find(entries.begin(), entries.end(), "out.lp") != entries.end()) {
        EXPECT_EQ(readFile(output), expectedModel());
    }
}

// Memory that runs out where nothing could refuse beforehand (here: an
// endless input under a small address space) is a message and a status,
// never an abort.
TEST(CommandLineFaults, RunningOutOfMemoryIsAMessageNotAnAbort) {
    // Their shadow memory reserves far more address space than the limit below allows.
    if (GRIDLP_FAULT_SANITIZED) GTEST_SKIP() << "the sanitizers' runtime cannot run under an address-space limit";
    // /dev/zero never ends and never delivers a newline, so neither the file nor its first line
    // can be read to the end.
    const ChildOutcome outcome = gridlp({"write", "/dev/zero", "-o", "/dev/null"}, {.beforeExec = [] {
        // 512 MiB of address space, which makes allocations fail early instead of straining the
        // machine.
        const rlimit limit{512LL << 20, 512LL << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    }});
    EXPECT_EQ(outcome.signal, 0) << outcome.output;
    // The reader may refuse such input itself (2); else memory runs out (5).
    EXPECT_TRUE(outcome.exitStatus == 2 || outcome.exitStatus == 5) << outcome.exitStatus << outcome.output;
    // The C++ runtime prints this when an exception goes uncaught.
    EXPECT_EQ(outcome.output.find("terminate called"), std::string::npos) << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
}

// The solver's own complaint about a full disk is buried in its log; the
// tool's message must name the cause. A stand-in for cbc fills the small
// file system of TMPDIR and fails, as a real one would after it.
TEST(CommandLineFaults, ASolverThatRanOutOfDiskIsSaidToHave) {
    ScratchDirectory scratch;
    writeFile(scratch / "pair.edges", "a b\n");
    const std::string bin = scratch / "bin";
    ::mkdir(bin.c_str(), 0755);
    // dd writes zeros until the disk is full, and its own complaint is discarded, so the cause in
    // the output has to come from the tool. The exit status 1 alone does not reveal it.
    writeFile(bin + "/cbc", "#!/bin/sh\ndd if=/dev/zero of=\"$TMPDIR/fill\" bs=65536 2>/dev/null\nexit 1\n");
    ::chmod((bin + "/cbc").c_str(), 0755);
    const std::string directory = scratch / "small disk";
    ::mkdir(directory.c_str(), 0755);
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs (" << reason(errno) << ")";
    // Putting bin first in PATH makes the script the cbc that is found; the rest of PATH stays so
    // that the script can find dd. --no-search leaves the answer to the solver.
    const ChildOutcome outcome = gridlp({"solve", scratch / "pair.edges", "--solver", "cbc", "--no-search"}, {.beforeExec = [&] {
        ::setenv("TMPDIR", directory.c_str(), 1);
        ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    }});
    ::unlink((directory + "/fill").c_str());
    // With the script's fill file deleted, whatever is still listed was left by the tool.
    const auto after = directoryEntries(directory);
    ::umount2(directory.c_str(), MNT_DETACH);
    EXPECT_EQ(outcome.exitStatus, 4) << outcome.output;
    EXPECT_NE(outcome.output.find("is full (" + reason(ENOSPC) + ")"), std::string::npos) << outcome.output;
    EXPECT_TRUE(after.empty());
}

// The TMPDIR that cannot be used is named.
TEST(CommandLineFaults, AnUnusableTemporaryDirectoryIsNamed) {
    ScratchDirectory scratch;
    writeFile(scratch / "pair.edges", "a b\n");
    // Never created, hence ENOENT.
    const std::string missing = scratch / "no such dir";
    const ChildOutcome outcome = gridlp({"solve", scratch / "pair.edges", "--no-search"},
                                        {.beforeExec = [&] { ::setenv("TMPDIR", missing.c_str(), 1); }});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    // The message has to give the directory, the variable it came from and the system's reason, in
    // this wording.
    EXPECT_NE(outcome.output.find("cannot create a temporary directory in " + missing + " (TMPDIR): " + reason(ENOENT)),
              std::string::npos)
        << outcome.output;
}

TEST(CommandLineFaults, StandardOutputThatRefusesTheBytesIsAnOutputFailure) {
    ScratchDirectory scratch;
    writeFile(scratch / "graph.edges", kEdgeList);
    const ChildOutcome outcome = gridlp({"write", scratch / "graph.edges"}, {.beforeExec = [] {
        // /dev/full can be opened like any file, but writing to it fails with ENOSPC, so the error
        // shows up only once output is written or flushed.
        const int full = ::open("/dev/full", O_WRONLY);
        const int keep = ::dup(1);  // the pipe, for the messages
        ::dup2(full, 1);
        ::dup2(keep, 2);
    }});
    EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
    EXPECT_NE(outcome.output.find(reason(ENOSPC)), std::string::npos) << outcome.output;
}

TEST(CommandLineFaults, SigintOrSigtermDuringALargeWriteKeepsTheEarlierFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDirectory scratch;
        writeFile(scratch / "ring.edges", ringEdgeList(120));
        // A directory apart from the edge list, so that ring.lp is its sole entry at the start.
        const std::string directory = scratch / "out dir";
        ::mkdir(directory.c_str(), 0755);
        const std::string output = directory + "/ring.lp";
        writeFile(output, kEarlier);
        // Set by the hook, which runs in this process and not in the child, so the value is still
        // there after the run.
        bool temporarySeen = false;
        const ChildOutcome outcome =
            gridlp({"write", scratch / "ring.edges", "--cuts", "none", "-o", output},
                   {.whileRunning = [&](pid_t child) {
                       for (int waited = 0; waited < 20000 && !temporarySeen; ++waited) {
                           // A second entry beside ring.lp is the temporary file, proof that the
                           // write has begun. After about 20 seconds without one the signal is
                           // sent regardless, and the check below fails.
                           temporarySeen = directoryEntries(directory).size() > 1;
                           if (!temporarySeen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                       }
                       ::kill(child, signal);
                   }});
        EXPECT_TRUE(temporarySeen) << "the temporary file never appeared";
        EXPECT_EQ(outcome.signal, 0) << "killed instead of stopping";
        // 130 for SIGINT (2) and 143 for SIGTERM (15).
        EXPECT_EQ(outcome.exitStatus, 128 + signal) << outcome.output;
        EXPECT_NE(outcome.output.find(signal == SIGINT ? "SIGINT" : "SIGTERM"), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find(output), std::string::npos) << outcome.output;
        // The interrupted write must neither replace the earlier file nor leave its temporary one
        // beside it.
        EXPECT_EQ(readFile(output), kEarlier);
        EXPECT_EQ(directoryEntries(directory), std::vector<std::string>{"ring.lp"});
    }
}

TEST(CommandLineFaults, AGraphTooLargeForTheMachineIsRefusedBeforeAllocating) {
    // 200000 nodes want 320 GB for one working matrix: more than any machine
    // this runs on. The edge list itself is a few megabytes.
    constexpr int kNodes = 200000;
    ScratchDirectory scratch;
    std::string text;
    // Each line names two new nodes: a0 b1, a2 b3 and so on. 100000 lines thus give 200000 nodes
    // while the input stays small.
    for (int v = 0; v < kNodes; v += 2) text += "a" + std::to_string(v) + " b" + std::to_string(v + 1) + "\n";
    writeFile(scratch / "huge.edges", text);
    const std::string output = scratch / "huge.lp";
    writeFile(output, kEarlier);
    const ChildOutcome outcome = gridlp({"write", scratch / "huge.edges", "-o", output});
    // Too large a graph counts as bad input (2), not as an output failure (1).
    EXPECT_EQ(outcome.exitStatus, 2) << outcome.output;
    EXPECT_NE(outcome.output.find(std::to_string(kNodes) + " nodes"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("memory"), std::string::npos) << outcome.output;
    EXPECT_EQ(readFile(output), kEarlier);
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"huge.edges", "huge.lp"}));
    // Refused before allocating: the process never held more than its input's worth.
    if (!GRIDLP_FAULT_SANITIZED) {
        // Linux reports ru_maxrss in KiB, hence the factor 1024; the bound is 256 MiB. The figure
        // comes from wait4 in the collector. Sanitized builds are left out, as their runtime adds
        // memory of its own.
        EXPECT_LT(static_cast<long long>(outcome.usage.ru_maxrss) * 1024, 256LL << 20) << "peak resident memory";
    }
}

}  // namespace
