// The scratch directories of `solve`: each records its owner, and a later run
// removes only those whose owner is gone, of its own name, holding only what
// a run writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "solving/scratch_directory.h"

namespace gridlp::cli {
namespace {

void writeText(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The PID of a process that has ended and been reaped.
long endedPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(ScratchDirectory, RecordsItsOwnerAndRemovesItselfWhole) {
    char base[] = "/tmp/gridlp-scratch-test-XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    std::string path;
    {
        ScratchDirectory scratch(base);
        ASSERT_TRUE(scratch.ok()) << scratch.error();
        path = scratch.path();
        EXPECT_EQ(path.rfind(std::string(base) + "/gridlp-solve-", 0), 0U) << path;
        EXPECT_FALSE(processIdentity(::getpid()).empty());
        writeText(scratch.file("model.lp"), "Minimize\n");
        writeText(scratch.file("solution.txt"), "x\n");
        // A live owner: no later run may take it.
        EXPECT_EQ(removeAbandonedScratch(base), 0);
        EXPECT_TRUE(exists(scratch.file("model.lp")));
    }
    EXPECT_FALSE(exists(path));
    ::rmdir(base);
}

TEST(ScratchDirectory, ALaterRunRemovesOnlyWhatADeadRunOfItsOwnLeft) {
    char base[] = "/tmp/gridlp-scratch-test-XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    const std::string me = processIdentity(::getpid());
    const std::string dead = std::to_string(endedPid()) + " 12345\n";
    // Our own PID, but a start time not ours: the PID was reused.
    const std::string reused = std::to_string(::getpid()) + " 1\n";
    struct Case {
        const char* directory;
        std::string owner;  // "" for no owner file
        std::vector<const char*> files;
        bool removed;
    };
    const Case cases[] = {
        {"gridlp-solve-dead01", dead, {"model.lp", "solution.txt"}, true},
        {"gridlp-solve-reuse1", reused, {"model.lp"}, true},
        {"gridlp-solve-inwrit", dead, {".model.lp.tmp-4242-1-1797933725"}, true},  // killed while writing
        {"gridlp-solve-alive1", me + "\n", {"model.lp"}, false},
        {"gridlp-solve-noown1", "", {"model.lp"}, false},
        {"gridlp-solve-cut001", std::to_string(endedPid()), {}, false},  // no line end: still being written
        {"gridlp-solve-extra1", dead, {"model.lp", "notes.txt"}, false},
        {"gridlp-solve-toolong", dead, {}, false},  // not six letters after the prefix
        {"gridlp-solver-dead1", dead, {}, false},
        {"other-solve-dead01", dead, {}, false},
    };
    for (const Case& c : cases) {
        const std::string directory = std::string(base) + "/" + c.directory;
        ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
        if (!c.owner.empty()) writeText(directory + "/owner", c.owner);
        for (const char* file : c.files) writeText(directory + "/" + file, "text\n");
    }
    EXPECT_EQ(removeAbandonedScratch(base), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(exists(std::string(base) + "/" + c.directory), !c.removed);
    }
    EXPECT_EQ(std::system(("rm -rf '" + std::string(base) + "'").c_str()), 0);
}

TEST(ScratchDirectory, SaysWhichDirectoryItCouldNotUse) {
    ScratchDirectory scratch("/no such directory/at all");
    EXPECT_FALSE(scratch.ok());
    EXPECT_NE(scratch.error().find("cannot create a temporary directory in /no such directory/at all"),
              std::string::npos)
        << scratch.error();
    EXPECT_NE(scratch.error().find("No such file or directory"), std::string::npos) << scratch.error();
}

}  // namespace
}  // namespace gridlp::cli
