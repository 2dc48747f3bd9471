// File chores of the benchmark: whole files in and out of memory, the plain
// large-write copy that stands for the limit of the filesystem, and a clock.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace gridlp::bench {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole file, or an empty string with *ok false.
std::string readWholeFile(const std::string& path, bool* ok);

// Creates (truncating) path and writes bytes in chunks of `chunk` bytes.
// Returns false when any step fails.
bool writePlain(const std::string& path, const std::string& bytes, std::size_t chunk);

// The same, then fsync before the close: what a writer that makes its file
// durable cannot go below.
bool writePlainSynced(const std::string& path, const std::string& bytes, std::size_t chunk);

// Offsets one past each '\n' of bytes (and the end, when the last line has none).
std::vector<std::size_t> lineEnds(const std::string& bytes);

// The same bytes, but one write per line, as a writer that flushes every line
// must: the floor under any such writer on this filesystem. The line ends
// are found beforehand, so only the writes are timed.
bool writeLineByLine(const std::string& path, const std::string& bytes, const std::vector<std::size_t>& ends);

double median(std::vector<double> values);

}  // namespace gridlp::bench
