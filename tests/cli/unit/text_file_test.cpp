// The files solve and layout write (--svg, --dot, --json, --save-solution,
// the solvers' option and start files): a write that fails part way must
// leave the earlier file as it was, and a path goes where it leads, as the
// library's model does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/signals.h"
#include "common/text_file.h"

namespace gridlp::cli {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names come back sorted, because readdir promises no order and the cases compare whole lists. A
// directory that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    while (dirent* entry = dir ? ::readdir(dir) : nullptr)
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    if (dir) ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string linkText(const std::string& path) {
    char text[4096];
    // readlink does not end the text with a NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink(path.c_str(), text, sizeof text);
    return length < 0 ? std::string("(no link)") : std::string(text, static_cast<std::size_t>(length));
}

// lstat looks at the path itself, so a link shows as a link and a FIFO replaced by a regular file
// is noticed. A path that cannot be looked up gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// A directory of its own, open to every user (a case may write as another).
class Scratch {
public:
    Scratch() {
        // mkdtemp puts the final name into this array, which must therefore be writable, and makes
        // the directory with mode 0700; the chmod then opens it for the cases that write as
        // kOtherUser.
        char pattern[] = "/tmp/gridlp-text-file-XXXXXX";
        path_ = ::mkdtemp(pattern) ? pattern : "";
        ::chmod(path_.c_str(), 0777);
    }
    // The permissions are widened before the removal, because an unprivileged user could not
    // delete what lies in a directory left at 0555.
    ~Scratch() {
        for (int fd : descriptors) ::close(fd);
        std::system(("chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'").c_str());
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& text, mode_t mode = 0644) const {
        std::ofstream(*this / name, std::ios::binary) << text;
        ::chmod((*this / name).c_str(), mode);
    }
    std::vector<int> descriptors;  // closed at the end

private:
    std::string path_;
};

// ran is false when the pipe, the fork or the child itself failed; written and error then keep
// their defaults and say nothing about the write.
struct Outcome {
    bool ran = false;
    bool written = false;
    std::string error;
};

// writeTextFile in a forked child, after before() (which may drop
// privileges, move descriptors or set the umask there).
Outcome writeInChild(const std::string& path, const std::string& text, const std::function<void()>& before = {}) {
    // The fork copies stdio buffers, so they are emptied first; otherwise pending output of the
    // parent could come out a second time from the child.
    std::fflush(stdout);
    std::fflush(stderr);
    int ends[2];
    if (::pipe(ends) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::close(ends[0]);
        ::alarm(20);  // a write that hangs ends the child, not the test run
        if (before) before();
        std::string error;
        // The answer is one digit for the result with the error text behind it. error is passed to
        // + by reference and read after the call has filled it. The digit also makes an empty
        // answer impossible, so the parent can take one as a failed child.
        const std::string answer = (writeTextFile(path, text, &error) ? "1" : "0") + error;
        const ssize_t put = ::write(ends[1], answer.data(), answer.size());
        ::_exit(put == static_cast<ssize_t>(answer.size()) ? 0 : 3);
    }
    ::close(ends[1]);
    // The parent has just closed its copy of the write end: while a copy is open, read reports no
    // end of data and the loop below would not stop.
    std::string answer;
    char chunk[512];
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        answer.append(chunk, static_cast<std::size_t>(got));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by the alarm was killed by a signal and has no exit status, so WIFEXITED is
    // false and a hang is reported as ran being false.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) return {};
    return {true, answer[0] == '1', answer.substr(1)};
}

constexpr uid_t kOtherUser = 65534;

// As root, becomes another user, so that permissions apply.
void asAnotherUser() {
    // The group goes first: once setuid has given up root, setgid would be refused. Status 4 makes
    // writeInChild report that the write did not run. A user who is not root is subject to
    // permissions already.
    if (::geteuid() == 0 && (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)) ::_exit(4);
}

// The ID of a process that has ended and been reaped.
pid_t endedProcess() {
    // The waitpid matters: an ended child that is not reaped still holds its process ID and would
    // count as existing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

const std::string kEarlier = "<svg>the earlier picture</svg>\n";
const std::string kText = "<svg>the new picture</svg>\n";

TEST(WriteTextFile, AWriteCutShortLeavesTheEarlierFileWhole) {
    char pattern[] = "/tmp/gridlp-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string directory = pattern, path = directory + "/picture.svg";
    const std::string earlier = "<svg>the earlier picture</svg>\n";
    std::ofstream(path) << earlier;
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    // Past a file-size limit of 11 bytes the write fails with EFBIG.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ ends the process at the limit; ignored, it lets write return EFBIG,
        // which is the failure under test.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for one process, so it is set in the child and the parent's later write
        // is free of it.
        const rlimit limit{11, 11};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        // Status 1 stands for a failure that gave a reason, the one result the parent accepts.
        const bool written = writeTextFile(path, std::string(4096, 'x'), &error);
        ::_exit(written ? 0 : error.empty() ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: the write succeeded, 2: it failed without a reason";
    EXPECT_EQ(readFile(path), earlier);
    EXPECT_EQ(entries(directory), std::vector<std::string>{"picture.svg"});

    // Without the limit the new text replaces it, with the same permissions.
    std::string error;
    ASSERT_TRUE(writeTextFile(path, "<svg/>\n", &error)) << error;
    EXPECT_EQ(readFile(path), "<svg/>\n");
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(directory), std::vector<std::string>{"picture.svg"});
    std::system(("rm -rf '" + directory + "'").c_str());
}

// Each row sets up a directory, names the path to write, and says what the
// write must give (0: written, else the errno whose message comes back) and
// leave behind.
TEST(WriteTextFile, GoesWhereThePathLeads) {
    // setup runs in the parent and returns the path to write; before runs in the child, so a
    // changed umask, user or descriptor ends with it; check runs in the parent after the child has
    // ended and thus keeps the test's own privileges.
    struct Case {
        const char* name;
        std::function<std::string(Scratch&)> setup;
        std::function<void()> before;
        int error;
        std::function<void(Scratch&)> check;
    };
    const pid_t ended = endedProcess();
    // Temporary names ".NAME.tmp-PID-N-TIME": one of a writer that has
    // ended, one of this test process, which runs on.
    const long now = static_cast<long>(std::time(nullptr));
    // The two names differ in whose ID they carry and in age, 60 seconds against none. The live
    // one carries the parent's ID: it is not the child's, yet the parent runs on while the child
    // writes.
    const std::string stale = ".picture.svg.tmp-" + std::to_string(ended) + "-1-" + std::to_string(now - 60);
    const std::string live = ".picture.svg.tmp-" + std::to_string(::getpid()) + "-1-" + std::to_string(now);
    // In the umask row, 0666 & ~027 gives the expected 0640.
    const Case cases[] = {
        {"a link stays, the file it leads to is replaced",
         [](Scratch& s) {
             s.write("real.svg", kEarlier);
             ::symlink("real.svg", (s / "link.svg").c_str());
             return s / "link.svg";
         },
         {}, 0,
         [](Scratch& s) {
             EXPECT_EQ(linkText(s / "link.svg"), "real.svg");
             EXPECT_EQ(readFile(s / "real.svg"), kText);
             EXPECT_EQ(entries(s.path()), (std::vector<std::string>{"link.svg", "real.svg"}));
         }},
        {"a link to a link in another directory: both stay, each read from its own directory",
         [](Scratch& s) {
             ::mkdir((s / "sub").c_str(), 0755);
             s.write("sub/real.svg", kEarlier);
             s.write("real.svg", kEarlier);  // what a link read from the wrong directory would reach
             ::symlink("real.svg", (s / "sub/hop.svg").c_str());
             ::symlink("sub/hop.svg", (s / "link.svg").c_str());
             return s / "link.svg";
         },
         {}, 0,
         [](Scratch& s) {
             EXPECT_EQ(linkText(s / "link.svg"), "sub/hop.svg");
             EXPECT_EQ(linkText(s / "sub/hop.svg"), "real.svg");
             EXPECT_EQ(readFile(s / "sub/real.svg"), kText);
             EXPECT_EQ(readFile(s / "real.svg"), kEarlier);
             EXPECT_EQ(entries(s / "sub"), (std::vector<std::string>{"hop.svg", "real.svg"}));
         }},
        {"a dangling link stays and its target is made",
         [](Scratch& s) {
             ::symlink("made.svg", (s / "link.svg").c_str());
             return s / "link.svg";
         },
         {}, 0,
         [](Scratch& s) {
             EXPECT_EQ(linkText(s / "link.svg"), "made.svg");
             EXPECT_EQ(readFile(s / "made.svg"), kText);
         }},
        {"a cycle of links is refused and left",
         [](Scratch& s) {
             ::symlink("b.svg", (s / "a.svg").c_str());
             ::symlink("a.svg", (s / "b.svg").c_str());
             return s / "a.svg";
         },
         {}, ELOOP,
         [](Scratch& s) {
             EXPECT_EQ(linkText(s / "a.svg"), "b.svg");
             EXPECT_EQ(entries(s.path()), (std::vector<std::string>{"a.svg", "b.svg"}));
         }},
        {"the earlier file's permissions carry over",
         [](Scratch& s) {
             s.write("picture.svg", kEarlier, 0604);
             return s / "picture.svg";
         },
         {}, 0,
         [](Scratch& s) {
             EXPECT_EQ(modeOf(s / "picture.svg") & 07777, 0604u);
             EXPECT_EQ(readFile(s / "picture.svg"), kText);
         }},
        {"a new file takes its permissions from the umask",
         [](Scratch& s) { return s / "picture.svg"; }, [] { ::umask(027); }, 0,
         [](Scratch& s) { EXPECT_EQ(modeOf(s / "picture.svg") & 07777, 0640u); }},
        {"a write-protected file is refused and left untouched",
         [](Scratch& s) {
             // The scratch directory is open to all, so a new file could be renamed over this one;
             // the refusal has to come from the file's own mode. As root, the file is given to the
             // user the child becomes, who is then refused as its owner.
             s.write("picture.svg", kEarlier, 0444);
             if (::geteuid() == 0) ::chown((s / "picture.svg").c_str(), kOtherUser, kOtherUser);
             return s / "picture.svg";
         },
         asAnotherUser, EACCES,
         [](Scratch& s) {
             EXPECT_EQ(readFile(s / "picture.svg"), kEarlier);
             EXPECT_EQ(entries(s.path()), std::vector<std::string>{"picture.svg"});
         }},
        {"an unwritable directory fails with the earlier file intact",
         [](Scratch& s) {
             ::mkdir((s / "locked").c_str(), 0755);
             // Here the file is writable and the directory is not, the reverse of the row above:
             // writing in place would be possible, making a temporary beside it is not. The file
             // is made before the mode drops to 0555, after which an unprivileged user could add
             // nothing.
             s.write("locked/picture.svg", kEarlier, 0666);
             ::chmod((s / "locked").c_str(), 0555);
             return s / "locked/picture.svg";
         },
         asAnotherUser, EACCES,
         [](Scratch& s) {
             EXPECT_EQ(readFile(s / "locked/picture.svg"), kEarlier);
             EXPECT_EQ(entries(s / "locked"), std::vector<std::string>{"picture.svg"});
         }},
        {"a stale temporary of a killed run goes, a running writer's stays",
         [&](Scratch& s) {
             s.write(stale, "half a picture");
             s.write(live, "another run's picture");
             return s / "picture.svg";
         },
         {}, 0,
         [&](Scratch& s) {
             EXPECT_EQ(readFile(s / "picture.svg"), kText);
             EXPECT_EQ(entries(s.path()), (std::vector<std::string>{live, "picture.svg"}));
         }},
        {"a FIFO is written in place",
         [](Scratch& s) {
             ::mkfifo((s / "pipe.svg").c_str(), 0644);
             // With O_NONBLOCK the read end opens without waiting for a writer. The parent holds
             // it, so the child's open for writing finds a reader, and the text stays in the pipe
             // after the child has ended.
             s.descriptors.push_back(::open((s / "pipe.svg").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
             return s / "pipe.svg";
         },
         {}, 0,
         [](Scratch& s) {
             char got[256] = {};
             const ssize_t length = ::read(s.descriptors.back(), got, sizeof got);
             EXPECT_EQ(std::string(got, length > 0 ? static_cast<std::size_t>(length) : 0), kText);
             // A rename over the path would have left a regular file here.
             EXPECT_TRUE(S_ISFIFO(modeOf(s / "pipe.svg")));
             EXPECT_EQ(entries(s.path()), std::vector<std::string>{"pipe.svg"});
         }},
        {"/dev/null is written in place",
         [](Scratch&) { return std::string("/dev/null"); }, {}, 0,
         [](Scratch&) {
             struct stat info{};
             ASSERT_EQ(::stat("/dev/null", &info), 0);
             EXPECT_TRUE(S_ISCHR(info.st_mode));
             EXPECT_EQ(info.st_rdev, makedev(1, 3));
         }},
        {"/dev/stdout goes through descriptor 1, after what it holds",
         [](Scratch& s) {
             s.write("out.txt", "");
             return std::string("/dev/stdout");
         },
         [] {
             // The name is relative because the child has already changed into the scratch
             // directory. dup2 shares one offset, 5 after the head, with descriptor 1; opening the
             // file anew would start at 0 and overwrite the head.
             const int fd = ::open("out.txt", O_WRONLY);
             (void)!::write(fd, "head\n", 5);
             ::dup2(fd, 1);
         },
         0, [](Scratch& s) { EXPECT_EQ(readFile(s / "out.txt"), "head\n" + kText); }},
        {"/dev/fd/N opened to append is appended to",
         [](Scratch& s) {
             s.write("log.txt", "head\n");
             // The descriptor is opened in the parent, and the fork hands it on under the same
             // number, which is what makes the returned path valid in the child.
             const int fd = ::open((s / "log.txt").c_str(), O_WRONLY | O_APPEND);
             s.descriptors.push_back(fd);
             return "/dev/fd/" + std::to_string(fd);
         },
         {}, 0, [](Scratch& s) { EXPECT_EQ(readFile(s / "log.txt"), "head\n" + kText); }},
        {"/proc/self/fd/N is written at its offset",
         [](Scratch& s) {
             s.write("log.txt", "head and more\n");
             // The file is opened without O_TRUNC and moved to offset 5, behind "head ". The 27
             // bytes of kText reach offset 32 and so cover the 9 old bytes up to offset 14, which
             // leaves nothing of "and more" behind.
             const int fd = ::open((s / "log.txt").c_str(), O_WRONLY);
             ::lseek(fd, 5, SEEK_SET);
             s.descriptors.push_back(fd);
             return "/proc/self/fd/" + std::to_string(fd);
         },
         {}, 0, [](Scratch& s) { EXPECT_EQ(readFile(s / "log.txt"), "head " + kText); }},
        {"a name as long as the directory allows (its temporary name is shortened)",
         [](Scratch& s) { return s / std::string(static_cast<std::size_t>(::pathconf("/tmp", _PC_NAME_MAX)), 'n'); },
         {}, 0,
         [](Scratch& s) {
             // The name is as long as a file name may be (255 bytes on common Linux filesystems),
             // so the usual pattern of dot, name and suffix would fail with ENAMETOOLONG.
             const std::string name(static_cast<std::size_t>(::pathconf("/tmp", _PC_NAME_MAX)), 'n');
             EXPECT_EQ(readFile(s / name), kText);
             EXPECT_EQ(entries(s.path()), std::vector<std::string>{name});
         }},
        {"a directory is refused",
         [](Scratch& s) {
             ::mkdir((s / "picture.svg").c_str(), 0755);
             return s / "picture.svg";
         },
         {}, EISDIR, [](Scratch& s) { EXPECT_EQ(entries(s / "picture.svg"), std::vector<std::string>{}); }},
        {"a missing directory fails", [](Scratch& s) { return s / "missing/picture.svg"; }, {}, ENOENT,
         [](Scratch& s) { EXPECT_EQ(entries(s.path()), std::vector<std::string>{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        ASSERT_FALSE(scratch.path().empty());
        const std::string path = c.setup(scratch);
        const std::string directory = scratch.path();
        const Outcome outcome = writeInChild(path, kText, [&] {
            // The change of directory comes before the row's own step, which may open files by
            // relative names, and it happens in the child, so the test process stays where it is.
            if (::chdir(directory.c_str()) != 0) ::_exit(5);
            if (c.before) c.before();
        });
        ASSERT_TRUE(outcome.ran);
        EXPECT_EQ(outcome.written, c.error == 0) << outcome.error;
        EXPECT_EQ(outcome.error, c.error == 0 ? "" : std::strerror(c.error));
        c.check(scratch);
    }
}

// A regular file is replaced whole wherever it lies, /dev/shm too: a hard
// link to the earlier file keeps the earlier text.
TEST(WriteTextFile, ARegularFileUnderDevIsReplacedNotTruncatedInPlace) {
    char pattern[] = "/dev/shm/gridlp-text-file-XXXXXX";
    if (!::mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm to make a directory in";
    const std::string directory = pattern;
    std::ofstream(directory + "/picture.svg") << kEarlier;
    // Both names now lead to one inode. Truncating and rewriting it would change the text under
    // earlier.svg as well; a rename gives picture.svg a new inode and leaves the old one to the
    // second name.
    ASSERT_EQ(::link((directory + "/picture.svg").c_str(), (directory + "/earlier.svg").c_str()), 0);
    std::string error;
    EXPECT_TRUE(writeTextFile(directory + "/picture.svg", kText, &error)) << error;
    EXPECT_EQ(readFile(directory + "/picture.svg"), kText);
    EXPECT_EQ(readFile(directory + "/earlier.svg"), kEarlier);
    EXPECT_EQ(entries(directory), (std::vector<std::string>{"earlier.svg", "picture.svg"}));
    std::system(("rm -rf '" + directory + "'").c_str());
}

TEST(WriteTextFile, RootReplacingAnotherUsersFileKeepsItTheirs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files as another user";
    Scratch scratch;
    scratch.write("theirs.svg", kEarlier, 0640);
    ASSERT_EQ(::chown((scratch / "theirs.svg").c_str(), kOtherUser, kOtherUser), 0);
    std::string error;
    ASSERT_TRUE(writeTextFile(scratch / "theirs.svg", kText, &error)) << error;
    struct stat info{};
    ASSERT_EQ(::stat((scratch / "theirs.svg").c_str(), &info), 0);
    // A new file made by root belongs to root, so owner and group have to be carried over for the
    // replacement to stay with its user.
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_gid, kOtherUser);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(scratch / "theirs.svg"), kText);
}

// A SIGINT or SIGTERM that arrives while the write waits (for a FIFO's
// reader, or on a full pipe) ends it with EINTR's message; one that came
// before the write does not.
TEST(WriteTextFile, ASignalDuringTheWriteEndsItOneBeforeDoesNot) {
    struct Case {
        const char* name;
        bool signalBefore;
        bool signalDuring;
        bool lateReader;  // the FIFO's reader comes 300 ms after the write began
        std::function<std::string(Scratch&)> setup;
        std::string text;
        bool written;
    };
    // 4 << 20 is 4 MiB; a Linux pipe holds 64 KiB by default, so the write blocks long before its
    // end.
    const std::string large(4 << 20, 'x');  // far more than a pipe holds
    const auto file = [](Scratch& s) { return s / "picture.svg"; };
    const auto fifo = [](Scratch& s) {
        ::mkfifo((s / "pipe.svg").c_str(), 0644);
        return s / "pipe.svg";
    };
    const auto fullPipe = [](Scratch& s) {
        int ends[2];
        if (::pipe(ends) != 0) return std::string("/nonexistent");
        s.descriptors.push_back(ends[0]);  // open, never read
        s.descriptors.push_back(ends[1]);
        return "/proc/self/fd/" + std::to_string(ends[1]);
    };
    // The last row joins both rules: the SIGTERM from before must not end the write, which goes on
    // to fill the pipe and is ended by the SIGINT 300 ms later.
    const Case cases[] = {
        {"a signal before, a file", true, false, false, file, kText, true},
        {"a signal before, a FIFO whose reader comes later", true, false, true, fifo, kText, true},
        {"a signal while a FIFO waits for its reader", false, true, false, fifo, kText, false},
        {"a signal before, then one on a full pipe", true, true, false, fullPipe, large, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        const std::string path = c.setup(scratch);
        const std::string copy = scratch / "read.txt";
        pid_t reader = -1;
        // The reader is a process of its own, so the writer's open of the FIFO stays blocked until
        // the reader opens its end, with the earlier SIGTERM already delivered.
        if (c.lateReader) {
            reader = ::fork();
            ASSERT_GE(reader, 0);
            if (reader == 0) {
                ::alarm(20);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                std::string got;
                char chunk[4096];
                for (ssize_t length; fd >= 0 && (length = ::read(fd, chunk, sizeof chunk)) > 0;)
                    got.append(chunk, static_cast<std::size_t>(length));
                // The temporary stream is destroyed, and so flushed, at the end of this statement;
                // _exit would flush nothing.
                std::ofstream(copy, std::ios::binary) << got;
                ::_exit(0);
            }
        }
        const Outcome outcome = writeInChild(path, c.text, [&] {
            installCancelHandlers();
            // The handlers must be in place first: without them raise(SIGTERM) would end the child
            // before it writes. They are installed in the child, so the test process keeps its
            // own.
            if (c.signalBefore) ::raise(SIGTERM);
            // To the writing thread, so that a write that blocks returns.
            if (c.signalDuring)
                std::thread([writer = ::pthread_self()] {
                    // writer is evaluated by the thread that goes on to write, since a capture is
                    // initialised where the lambda is made. This helper thread is detached, as
                    // _exit ends it with the child.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    ::pthread_kill(writer, SIGINT);
                }).detach();
        });
        ASSERT_TRUE(outcome.ran);
        EXPECT_EQ(outcome.written, c.written) << outcome.error;
        EXPECT_EQ(outcome.error, c.written ? "" : std::strerror(EINTR));
        // The reader has to be waited for before its copy is compared; the write can end before
        // the reader has stored what it got.
        if (reader > 0) ::waitpid(reader, nullptr, 0);
        if (c.written) {
            // The FIFO itself is not opened again: with no writer left, that open would block.
            EXPECT_EQ(readFile(c.lateReader ? copy : path), c.text);
        }
    }
}

}  // namespace
}  // namespace gridlp::cli
