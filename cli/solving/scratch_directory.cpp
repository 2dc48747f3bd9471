/*
 * Makes one run's private directory, and clears away those left by runs that died. The constructor
 * writes an owner file into the new directory before anything else can use it, and the destructor
 * deletes the known files and the directory. removeAbandonedScratch rebuilds the identity of the
 * process named in each owner file and compares it with the recorded text, so writer and checker
 * must both go through processIdentity. Directories it cannot judge are left alone.
 */
#include "solving/scratch_directory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gridlp::cli {

namespace {

constexpr const char* kPrefix = "gridlp-solve-";
constexpr const char* kOwnerFile = "owner";

// Every file a run puts in its directory; the owner file goes last.
constexpr const char* kRunFiles[] = {"model.lp", "solution.txt", "solution.txt.stop", "solution.txt.options", "start.txt", "start.sol",
                                     kOwnerFile};

// Gives "" when the file cannot be opened, which the callers treat as having no answer.
// Interrupted reads are retried, and reading stops once 4096 bytes or more are held. O_NOFOLLOW
// refuses a symbolic link as the last part of the path.
std::string readSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return "";
    char buffer[1024];
    std::string text;
    ssize_t got = 0;
    while (text.size() < 4096 && ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)))
        if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// The closing newline marks the file as complete: removeAbandonedScratch skips an owner file
// without it, so a directory whose run is still writing its identity is not taken for an abandoned
// one.
bool writeOwner(const std::string& path) {
    const std::string identity = processIdentity(::getpid()) + "\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, identity.data(), identity.size()) == static_cast<ssize_t>(identity.size());
    return ::close(fd) == 0 && written;
}

// The library writes model.lp to a temporary file beside it first; a run
// killed while writing leaves that file behind (".model.lp.tmp-...").
constexpr const char* kModelTemporaryPrefix = ".model.lp.tmp-";

bool isModelTemporary(const std::string& name) { return name.rfind(kModelTemporaryPrefix, 0) == 0; }

// Files that were never made are no error, since the unlink results are ignored and rmdir alone
// decides: it fails while anything is left inside.
bool removeRunFiles(const std::string& directory) {
    if (DIR* dir = ::opendir(directory.c_str())) {
        // Names are collected first and unlinked after closedir, so the directory does not change
        // while it is being listed.
        std::vector<std::string> temporaries;
        while (const dirent* entry = ::readdir(dir))
            if (isModelTemporary(entry->d_name)) temporaries.push_back(entry->d_name);
        ::closedir(dir);
        for (const std::string& name : temporaries) ::unlink((directory + "/" + name).c_str());
    }
    // With the owner file deleted last, a removal killed halfway leaves a directory that a later
    // run can still recognise and finish.
    for (const char* name : kRunFiles) ::unlink((directory + "/" + name).c_str());
    return ::rmdir(directory.c_str()) == 0;
}

bool onlyRunFiles(const std::string& directory) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return false;
    bool only = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool known = isModelTemporary(name);
        for (const char* runFile : kRunFiles) known = known || name == runFile;
        only = only && known;
    }
    ::closedir(dir);
    return only;
}

}  // namespace

std::string processIdentity(long pid) {
    // Field 22 of /proc/PID/stat, after the name in parentheses (which may
    // hold blanks and parentheses itself).
    const std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    // The last ')' ends the name even when the name holds one: in "42 (a) b) S 1 ..." the fields
    // after it start with S, which is field 3, hence the loop's start.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return "";
    std::size_t at = close + 1;
    for (int field = 3; field <= 22; ++field) {
        while (at < stat.size() && stat[at] == ' ') ++at;
        const std::size_t end = stat.find(' ', at);
        if (field == 22) return std::to_string(pid) + " " + stat.substr(at, end == std::string::npos ? end : end - at);
        if (end == std::string::npos) return "";
        at = end;
    }
    return "";
}

std::string scratchParent() {
    const char* base = std::getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

ScratchDirectory::ScratchDirectory(std::string parent) : parent_(std::move(parent)) {
    std::string pattern = parent_ + "/" + kPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        // The message is built before removeRunFiles or any other call can overwrite errno.
        error_ = "cannot create a temporary directory in " + parent_ +
                 (std::getenv("TMPDIR") && parent_ == std::getenv("TMPDIR") ? " (TMPDIR)" : "") + ": " +
                 std::strerror(errno);
        return;
    }
    if (!writeOwner(pattern + "/" + kOwnerFile)) {
        error_ = "cannot write in the temporary directory " + pattern + ": " + std::strerror(errno);
        removeRunFiles(pattern);
        return;
    }
    // Set only once the owner file is written. After a failure path_ stays empty, so ok() is false
    // and the destructor removes nothing.
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    if (!path_.empty()) removeRunFiles(path_);
}

int removeAbandonedScratch(const std::string& parent) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return 0;
    std::vector<std::string> abandoned;
    const std::size_t prefixLength = std::strlen(kPrefix);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // mkdtemp replaces the six X's one for one, so a name must be the 13 characters of the
        // prefix and exactly 6 more.
        if (name.size() != prefixLength + 6 || name.compare(0, prefixLength, kPrefix) != 0) continue;
        const std::string path = parent + "/" + name;
        struct stat info{};
        // lstat does not follow links, so a symbolic link to a directory fails the S_ISDIR test.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        std::string owner = readSmallFile(path + "/" + kOwnerFile);
        if (owner.empty() || owner.back() != '\n') continue;  // being made, or not ours to judge
        owner.pop_back();
        const std::size_t blank = owner.find(' ');
        if (blank == std::string::npos || blank == 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(owner.c_str(), &end, 10);
        // The number must end exactly at the blank: "42 977" passes, "42x 977" does not.
        if (end != owner.c_str() + blank || pid <= 0) continue;
        // A reused PID gives a different start time: "42 977" on file against "42 5120" now means
        // that the owner is gone.
        if (processIdentity(pid) == owner) continue;  // its run is still going
        // Checked before anything is deleted, so a directory holding a foreign file keeps all its
        // contents.
        if (onlyRunFiles(path)) abandoned.push_back(path);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& path : abandoned) removed += removeRunFiles(path) ? 1 : 0;
    return removed;
}

}  // namespace gridlp::cli
