/*
 * Decides how a path is to be written and opens the targets that are written in place.
 * resolveOutput follows symbolic links one at a time with lstat and readlink, because a link
 * inside a process's descriptor table has to be recognised before it is followed. The kind it
 * stores tells the caller what to do next: replace a file, write to a descriptor, or pass the
 * target to openInPlace. That function opens without blocking and retries, which lets a wait for a
 * FIFO's reader be cancelled.
 */
#include "files/output_target.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gridlp {

namespace {

// Bounds the loop in resolveOutput, so a cycle of links ends in ELOOP instead of running forever.
constexpr int kMostLinks = 40;

// "dir/" of "dir/name", "" for a bare name.
std::string directoryPart(const std::string& path) {
    // The slash is kept, so a relative link's text can be appended directly.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The whole text has to be consumed: "12" gives 12, while "12x", an empty text or a number too
// large for a long is refused.
bool wholeNumber(std::string_view text, long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Whether directory is a process's table of open descriptors,
// /proc/PID/fd or /proc/PID/task/TID/fd, and whose.
bool descriptorTable(const std::string& directory, long& process) {
    // Resolving first turns spellings such as /proc/self/fd into the numbered form. For process
    // 123 that is /proc/123/fd, which splits into "123" and "fd". The buffer comes from malloc,
    // hence the free.
    char* resolved = ::realpath(directory.empty() ? "." : directory.c_str(), nullptr);
    if (!resolved) return false;
    const std::string canonical(resolved);
    std::free(resolved);
    const std::string_view prefix = "/proc/";
    if (canonical.compare(0, prefix.size(), prefix) != 0) return false;
    std::vector<std::string_view> parts;
    std::string_view rest(canonical);
    rest.remove_prefix(prefix.size());
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos; rest.remove_prefix(slash + 1))
        parts.push_back(rest.substr(0, slash));
    parts.push_back(rest);
    long thread = 0;
    if (parts.size() == 2 && parts[1] == "fd") return wholeNumber(parts[0], process);
    if (parts.size() == 4 && parts[1] == "task" && parts[3] == "fd")
        return wholeNumber(parts[0], process) && wholeNumber(parts[2], thread);
    return false;
}

}  // namespace

int resolveOutput(const std::string& path, OutputTarget& target) {
    std::string current = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat entry{};
        if (::lstat(current.c_str(), &entry) != 0) {
            // Only a missing entry counts as a file still to be created; other errors go back to
            // the caller.
            if (errno != ENOENT) return errno;
            target = {OutputTarget::Kind::ReplaceFile, current, false, false, -1};
            return 0;
        }
        if (!S_ISLNK(entry.st_mode)) {
            if (S_ISDIR(entry.st_mode)) return EISDIR;
            if (S_ISREG(entry.st_mode))
                target = {OutputTarget::Kind::ReplaceFile, current, false, false, -1};
            else
                target = {OutputTarget::Kind::InPlace, current, S_ISFIFO(entry.st_mode), false, -1};
            return 0;
        }
        const std::string directory = directoryPart(current);
        long process = 0, descriptor = 0;
        if (descriptorTable(directory, process)) {
            // A link in a descriptor table names an open file, not a path.
            if (process == static_cast<long>(::getpid()) &&
                wholeNumber(std::string_view(current).substr(directory.size()), descriptor) &&
                descriptor <= INT_MAX) {
                target = {OutputTarget::Kind::Descriptor, current, false, false, static_cast<int>(descriptor)};
                return 0;
            }
            // For another process's table, stat follows the link to the open file itself. That
            // file is opened through the link, and a regular one is marked for truncation since it
            // isn't replaced.
            struct stat opened{};
            if (::stat(current.c_str(), &opened) != 0) return errno;
            if (S_ISDIR(opened.st_mode)) return EISDIR;
            target = {OutputTarget::Kind::InPlace, current, S_ISFIFO(opened.st_mode), S_ISREG(opened.st_mode), -1};
            return 0;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return errno;
        // readlink cuts a long text without an error and adds no terminator, so a completely
        // filled buffer is taken as too long.
        if (static_cast<std::size_t>(length) >= link.size()) return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(length));
        // A relative link counts from the directory holding it: /a/b pointing to c leads to /a/c.
        current = !link.empty() && link[0] == '/' ? link : directory + link;
    }
    return ELOOP;
}

int openInPlace(const OutputTarget& target, const volatile int* cancel, int& fd) {
    return openInPlace(target, [cancel] { return cancel && *cancel; }, fd);
}

int openInPlace(const OutputTarget& target, const std::function<bool()>& cancelled, int& fd) {
    for (;;) {
        // With O_NONBLOCK, a FIFO without a reader fails with ENXIO at once instead of blocking
        // where cancellation couldn't be checked.
        fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | (target.truncate ? O_TRUNC : 0));
        if (fd >= 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            // Cleared again so that later writes wait for room rather than fail with EAGAIN.
            if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            return 0;
        }
        const int error = errno;
        // An interrupted open is retried for any target, but ENXIO only for a FIFO: from a device
        // it is a real failure.
        if (error != EINTR && !(error == ENXIO && target.fifo)) return error;
        if (cancelled && cancelled()) return ECANCELED;
        const timespec pause{0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace gridlp
