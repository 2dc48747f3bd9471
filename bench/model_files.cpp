/*
 * Moves whole files between disk and memory with POSIX calls, reporting a failed call as false.
 * The two plain writers share one loop and differ in the fsync before the close. The line writer
 * takes offsets that lineEnds must first have found in the same bytes.
 */
#include "model_files.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gridlp::bench {

std::string readWholeFile(const std::string& path, bool* ok) {
    *ok = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return {};
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    // A read may return less than asked, so the loop goes on from done. Zero (the file shrank) or
    // an error ends it early, and *ok then stays false.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    *ok = done == bytes.size();
    return bytes;
}

namespace {

bool writeChunks(const std::string& path, const std::string& bytes, std::size_t chunk, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        // With 10 bytes and a chunk of 4 the writes are 4, 4 and 2. A chunk of 0 writes nothing
        // and fails below instead of looping.
        const std::size_t size = std::min(chunk, bytes.size() - done);
        const ssize_t written = ::write(fd, bytes.data() + done, size);
        if (written <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    if (sync && ::fsync(fd) != 0) ok = false;
    // The close comes first in the test so that the descriptor is released after a failed write
    // too.
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool writePlain(const std::string& path, const std::string& bytes, std::size_t chunk) {
    return writeChunks(path, bytes, chunk, false);
}

bool writePlainSynced(const std::string& path, const std::string& bytes, std::size_t chunk) {
    return writeChunks(path, bytes, chunk, true);
}

std::vector<std::size_t> lineEnds(const std::string& bytes) {
    std::vector<std::size_t> ends;
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ends.push_back(at + 1);
    // "a\nb" gives 2 and 3, "a\n" gives just 2, and empty bytes give no offsets.
    if (ends.empty() ? !bytes.empty() : ends.back() != bytes.size()) ends.push_back(bytes.size());
    return ends;
}

bool writeLineByLine(const std::string& path, const std::string& bytes, const std::vector<std::size_t>& ends) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t start = 0;
    for (std::size_t end : ends) {
        // A short write counts as failure and is not resumed, which keeps one write per line.
        if (::write(fd, bytes.data() + start, end - start) != static_cast<ssize_t>(end - start)) ok = false;
        start = end;
    }
    return ::close(fd) == 0 && ok;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

}  // namespace gridlp::bench
