// Temporary files a killed writer left beside a destination are removed by
// the next write to it, only once their writer is gone.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "files/stale_temporaries.h"
#include "gridlp/gridlp.h"
#include "support/model_text.h"

namespace {

// A directory of its own for each test, under a name mkdtemp makes unique, and removed with its
// files when the object goes out of scope. It must stay flat: the destructor unlinks plain entries
// only, and rmdir fails on a directory that still holds something.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/gridlp-stale-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a literal.
        path_ = ::mkdtemp(pattern);
    }
    ~Scratch() {
        // entries() has read the whole directory into a set before the first unlink, so the
        // removal does not disturb the walk.
        for (const std::string& name : entries()) ::unlink((path_ + "/" + name).c_str());
        ::rmdir(path_.c_str());
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void touch(const std::string& name) const {
        const int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, "partial model\n", 14);
            ::close(fd);
        }
    }
    // Bare names without the directory, hidden ones included, since the temporaries begin with a
    // dot.
    std::set<std::string> entries() const {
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

// A process ID that no process has any more: a child that exited and was reaped.
pid_t deadProcess() {
    const pid_t child = ::fork();
    // _exit leaves without running the exit handlers or flushing the output buffers copied from
    // the test process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A child that waits to be killed, standing in for a writer still at work.
pid_t waitingProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        // pause returns after a handled signal, so the loop keeps the child from running on into
        // the test code.
        for (;;) ::pause();
    }
    return child;
}

int writeModel(const std::string& path) {
    gridlp::testing::Matrix m(4);
    m.edge(0, 1);
    m.edge(1, 2);
    gridlp_options options;
    gridlp_default_options(&options);
    gridlp_report report;
    const int status = gridlp_write_model(m.values.data(), m.n, m.n, &options, path.c_str(), &report);
    EXPECT_EQ(status, GRIDLP_OK) << report.message;
    return status;
}

std::string name(const std::string& base, long process, unsigned counter, long when) {
    return gridlp::temporaryName(base, static_cast<pid_t>(process), counter, when);
}

TEST(StaleTemporaries, AWriteRemovesThoseWhoseWriterIsGoneAndKeepsTheRest) {
    Scratch dir;
    // In seconds, and read before the writer is forked: its file may be stamped slightly earlier
    // than the process started and must still be kept. The stamp 86400 below is one day after the
    // epoch, long before any process here.
    const long now = static_cast<long>(std::time(nullptr));
    const long dead = deadProcess();
    const long self = ::getpid();
    const pid_t writer = waitingProcess();
    ASSERT_GT(writer, 0);

    struct Case {
        std::string file;
        bool removed;
        const char* why;
    };
    const Case cases[] = {
        {name("model.lp", dead, 3, now), true, "its process is gone"},
        {name("model.lp", self, 1, 86400), true, "its ID now belongs to a process started long after"},
        {name("model.lp", self, 2, now), false, "its writer (this process) still runs"},
        {name("model.lp", writer, 1, now), false, "its writer (another process) still runs"},
        {name("other.lp", dead, 1, now), false, "it belongs to another destination"},
        {name("model.lp", dead, 4, now) + ".keep", false, "the name goes on after the time"},
        {".model.lp.tmp-" + std::to_string(dead) + "-x-" + std::to_string(now), false, "the counter is no number"},
        {".model.lp.tmp-+" + std::to_string(dead) + "-1-" + std::to_string(now), false, "a sign is no part of it"},
        {"model.lp.tmp-" + std::to_string(dead) + "-1-" + std::to_string(now), false, "not hidden"},
    };
    // The write itself creates the destination, so it is expected besides the files that stay.
    std::set<std::string> kept = {"model.lp"};
    for (const Case& c : cases) {
        dir.touch(c.file);
        if (!c.removed) kept.insert(c.file);
    }
    ASSERT_EQ(writeModel(dir.file("model.lp")), GRIDLP_OK);
    const std::set<std::string> after = dir.entries();
    for (const Case& c : cases)
        EXPECT_EQ(after.count(c.file), c.removed ? 0u : 1u) << c.file << ": " << c.why;
    // Comparing the whole directory also shows a temporary that the write left of its own.
    EXPECT_EQ(after, kept);

    // Killed, and not yet reaped by its parent: gone for good, so its file goes.
    ::kill(writer, SIGKILL);
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the child unreaped, so its ID still exists while
    // writerGone and the next write look at it. Reaping it first would test only the plain case of
    // a missing process.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(writer), &info, WEXITED | WNOWAIT), 0);
    EXPECT_TRUE(gridlp::writerGone(writer, now));
    ASSERT_EQ(writeModel(dir.file("model.lp")), GRIDLP_OK);
    EXPECT_EQ(dir.entries().count(name("model.lp", writer, 1, now)), 0u);
    ::waitpid(writer, nullptr, 0);
}

TEST(StaleTemporaries, ATemporaryNameReadsBackAsItWasMade) {
    long process = 0, when = 0;
    ASSERT_TRUE(gridlp::parseTemporaryName(name("a b.lp", 4242, 7, 1700000000), ".a b.lp.tmp-", process, when));
    EXPECT_EQ(process, 4242);
    EXPECT_EQ(when, 1700000000);
    // In turn: no numbers, two of the three, an empty time, a negative process, process 0, a
    // fourth number, and a space after a number.
    for (const char* bad : {".a b.lp.tmp-", ".a b.lp.tmp-1-2", ".a b.lp.tmp-1-2-", ".a b.lp.tmp--1-2-3",
                            ".a b.lp.tmp-0-2-3", ".a b.lp.tmp-1-2-3-4", ".a b.lp.tmp-1 -2-3"})
        EXPECT_FALSE(gridlp::parseTemporaryName(bad, ".a b.lp.tmp-", process, when)) << bad;
}

}  // namespace
