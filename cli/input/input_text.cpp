#include "input_text.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/signals.h"
#include "graph_input.h"
#include "storage_limit.h"

namespace gridlp::cli {

namespace {

constexpr std::size_t kStreamBlockBytes = 16 << 20;

std::string tooLargeMessage(const std::string& name, long long budget) {
    return name + ": the input is larger than " + byteSizeText(budget) + ", half of the " +
           byteSizeText(availableMemoryBytes()) + " of memory available; a graph file that large cannot be read";
}

}  // namespace

InputSource readInputText(const std::string& pathOrDash,
                          std::optional<std::chrono::steady_clock::time_point> deadline) {
    InputSource source;
    const bool standardInput = pathOrDash == "-";
    source.name = standardInput ? "<stdin>" : pathOrDash;
    const int fd = standardInput ? 0 : ::open(pathOrDash.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw InputError(source.name + ": cannot read: " + std::strerror(errno));
    // The readers need the text and about as much again for what they make
    // of it: refuse, rather than run out of memory, an input above half of
    // what the process may use. A regular file is read into a buffer of its
    // size, so that its text takes no more than that.
    const long long budget = availableMemoryBytes() / 2;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (status.st_size > budget) {
            if (!standardInput) ::close(fd);
            throw InputError(tooLargeMessage(source.name, budget));
        }
        source.text.reserve(static_cast<std::size_t>(status.st_size));
    }
    // A stream of unknown length is read in blocks and joined once at its
    // end: a string that doubles would copy gigabytes at a time, deaf to
    // signals while it does.
    const bool regular = S_ISREG(status.st_mode);
    std::vector<std::string> blocks;
    std::string* into = &source.text;
    long long total = 0;
    char buffer[1 << 16];
    for (;;) {
        // A signal between two reads, or together with the end of the
        // input, leaves no EINTR behind: look at the flag.
        if (*cancelFlag()) {
            if (!standardInput) ::close(fd);
            throw InputInterrupted(source.name + ": reading interrupted");
        }
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            if (!standardInput) ::close(fd);
            throw InputOutOfTime(source.name + ": the time limit ran out while the graph was read");
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0 && !*cancelFlag()) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            if (!standardInput) ::close(fd);
            throw InputError(source.name + ": cannot read: " + std::strerror(error));
        }
        if (total + got > budget) {
            if (!standardInput) ::close(fd);
            throw InputError(tooLargeMessage(source.name, budget));
        }
        if (!regular && into->size() + static_cast<std::size_t>(got) > kStreamBlockBytes) {
            blocks.emplace_back();
            blocks.back().reserve(kStreamBlockBytes);
            into = &blocks.back();
        }
        into->append(buffer, static_cast<std::size_t>(got));
        total += got;
    }
    if (!blocks.empty()) {
        source.text.reserve(static_cast<std::size_t>(total));
        for (std::string& block : blocks) {
            if (*cancelFlag()) {
                if (!standardInput) ::close(fd);
                throw InputInterrupted(source.name + ": reading interrupted");
            }
            source.text += block;
            std::string().swap(block);
        }
    }
    if (!standardInput) ::close(fd);
    return source;
}

void dropByteOrderMark(InputSource& source) {
    if (source.text.starts_with("\xEF\xBB\xBF")) source.text.erase(0, 3);
}

std::string positionText(const InputSource& source, int line, int column) {
    return source.name + ":" + std::to_string(line) + ":" + std::to_string(column);
}

std::string positionAt(const InputSource& source, std::size_t offset) {
    int line = 1;
    std::size_t lineStart = 0;
    const std::size_t end = offset < source.text.size() ? offset : source.text.size();
    for (std::size_t at = 0; at < end; ++at)
        if (source.text[at] == '\n') {
            ++line;
            lineStart = at + 1;
        }
    return positionText(source, line, static_cast<int>(end - lineStart) + 1);
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace gridlp::cli
