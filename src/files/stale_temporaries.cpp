/*
 * Names temporary files after their writer and judges from such a name, by way of /proc, whether
 * that writer has ended. The cleaning pass lists the directory, parses each name, checks that the
 * entry is a regular file and only then looks up the process, whose start time is set against the
 * time in the name. Nothing is kept between calls: the name alone carries what the check needs.
 */
#include "files/stale_temporaries.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gridlp {

namespace {

// Process start times are known to the clock tick, the boot time only to the
// second and it drifts with clock corrections: a start this close after the
// name still counts as the writer's own.
constexpr long kStartSlackSeconds = 2;

// Reads on to the end of the file instead of asking for its size first, since files under /proc
// report a size of 0. After a failed read text may hold a part of the file, so it counts only when
// the result is true.
bool readSmallFile(const char* path, std::string& text) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[4096];
    text.clear();
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

// from_chars by itself would accept a leading minus, hence the test for a digit. "12x" fails
// because the number must reach the end of the text, and a number too large for long fails through
// the error code.
bool decimal(std::string_view text, long& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Seconds since the epoch at boot, from /proc/stat's "btime" line.
bool bootTime(long& seconds) {
    std::string text;
    if (!readSmallFile("/proc/stat", text)) return false;
    // The line break in the pattern ties the match to the start of a line; the 7 added below skips
    // it, the word and the blank.
    const std::size_t at = text.find("\nbtime ");
    if (at == std::string::npos) return false;
    const std::size_t start = at + 7;
    const std::size_t end = text.find('\n', start);
    return decimal(std::string_view(text).substr(start, end - start), seconds);
}

enum class ProcessState { Missing, Zombie, Running, Unknown };

// The state and start (clock ticks after boot) of a process from
// /proc/PID/stat: "PID (COMM) STATE ..." with the start the 22nd field. The
// command name may hold blanks and parentheses, so fields count from the last ')'.
ProcessState processStart(long process, unsigned long long& startTicks) {
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", process);
    std::string text;
    if (!readSmallFile(path, text)) {
        if (errno == ENOENT || errno == ESRCH) return ProcessState::Missing;
        // Signal 0 sends nothing and only asks whether the process exists. A refusal for lack of
        // permission means that it does, so only ESRCH counts as missing.
        if (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH) return ProcessState::Missing;
        return ProcessState::Unknown;
    }
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return ProcessState::Unknown;
    std::string_view rest = std::string_view(text).substr(close + 1);
    // Fields from the state on: state is field 3, the start field 22.
    for (int field = 3; field <= 22; ++field) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const std::size_t blank = rest.find(' ');
        const std::string_view value = rest.substr(0, blank);
        // Returns before the start field is reached, so startTicks is left unset; it holds a value
        // only with Running.
        if (field == 3 && (value == "Z" || value == "X" || value == "x")) return ProcessState::Zombie;
        if (field == 22) {
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), startTicks);
            return error == std::errc() && end == value.data() + value.size() ? ProcessState::Running
                                                                             : ProcessState::Unknown;
        }
        if (blank == std::string_view::npos) return ProcessState::Unknown;
        rest.remove_prefix(blank);
    }
    return ProcessState::Unknown;
}

}  // namespace

std::string temporaryPrefix(const std::string& base) { return "." + base + ".tmp-"; }

// The suffix takes at most 20 + 1 + 10 + 1 + 20 characters and a terminator, 53 in all, so the
// buffer never cuts it short.
std::string temporaryName(const std::string& base, pid_t process, unsigned counter, long when) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%ld-%u-%ld", static_cast<long>(process), counter, when);
    return temporaryPrefix(base) + suffix;
}

// With prefix ".m.tmp-", the name ".m.tmp-812-3-5000" gives process 812 and when 5000; the counter
// is checked but not handed back. A third dash fails, as it lands in the last number. The outputs
// may be partly set when the result is false.
bool parseTemporaryName(std::string_view name, std::string_view prefix, long& process, long& when) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = name.substr(prefix.size());
    const std::size_t first = rest.find('-');
    if (first == std::string_view::npos) return false;
    const std::size_t second = rest.find('-', first + 1);
    if (second == std::string_view::npos) return false;
    long counter = 0;
    // Zero is refused because kill() takes it for the caller's whole process group, not for one
    // process.
    return decimal(rest.substr(0, first), process) && decimal(rest.substr(first + 1, second - first - 1), counter) &&
           decimal(rest.substr(second + 1), when) && process > 0;
}

bool writerGone(long process, long when) {
    unsigned long long startTicks = 0;
    switch (processStart(process, startTicks)) {
    case ProcessState::Missing:
    case ProcessState::Zombie:
        return true;
    case ProcessState::Unknown:
        return false;
    case ProcessState::Running:
        break;
    }
    long boot = 0;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (!bootTime(boot) || ticks <= 0) return false;
    const long started = boot + static_cast<long>(startTicks / static_cast<unsigned long long>(ticks));
    // With boot at 1000, 100 ticks a second and startTicks 500000, the process started at 6000. A
    // file named at 5997 has lost its writer (6000 > 5999); one named at 5998 is kept.
    return started > when + kStartSlackSeconds;
}

void removeStaleTemporaries(int directory, const std::string& prefix) {
    // A descriptor of its own, because closedir() closes the one given to fdopendir(); the
    // caller's directory stays open and its read position untouched.
    const int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;  // a directory that may be searched but not read
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        long process = 0, when = 0;
        if (!parseTemporaryName(entry->d_name, prefix, process, when)) continue;
        struct stat found{};
        // Links are not followed, so a symbolic link or a directory that happens to bear such a
        // name is left alone.
        if (::fstatat(directory, entry->d_name, &found, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(found.st_mode))
            continue;
        if (writerGone(process, when)) ::unlinkat(directory, entry->d_name, 0);
    }
    ::closedir(entries);
}

}  // namespace gridlp
