// Small helpers the fuzz targets share: whole-file reads, a scratch
// directory removed at exit, and a loud failure that libFuzzer records as a
// crash together with the input that caused it.
#pragma once

#include <string>
#include <vector>

namespace gridlp::fuzzing {

[[noreturn]] void fail(const std::string& what);

std::string readFile(const std::string& path);
// Reads from offset 0 to the end, whatever the descriptor's position.
std::string readDescriptor(int fd);

// A fresh directory under $TMPDIR (else /dev/shm, else /tmp), removed with
// its files when the process exits normally.
std::string makeScratchDirectory(const std::string& stem);
std::vector<std::string> directoryEntries(const std::string& directory);

}  // namespace gridlp::fuzzing
