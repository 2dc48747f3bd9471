/*
 * Gives fuzz checks their file access; a failed read or a scratch directory that cannot be made
 * aborts the process instead of returning an error. Scratch directories are recorded in one
 * process-wide list, and the first one registers the exit handler that removes them all. An abort
 * skips that handler, so the directories then remain.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gridlp::fuzzing {

namespace {

std::vector<std::string>& scratchDirectories() {
    static std::vector<std::string> directories;
    return directories;
}

void removeScratchDirectories() {
    for (const std::string& directory : scratchDirectories()) {
        // rmdir accepts only an empty directory, so the files go first. Nothing descends into
        // subdirectories.
        for (const std::string& name : directoryEntries(directory)) ::unlink((directory + "/" + name).c_str());
        ::rmdir(directory.c_str());
    }
}

}  // namespace

void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

std::string readDescriptor(int fd) {
    std::string text;
    char chunk[1 << 16];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
        if (got < 0) fail("read failed");
        if (got == 0) return text;
        text.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
}

std::string readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open " + path);
    std::string text = readDescriptor(fd);
    ::close(fd);
    return text;
}

std::string makeScratchDirectory(const std::string& stem) {
    const char* base = std::getenv("TMPDIR");
    struct stat info{};
    std::string parent = base && *base ? base : (::stat("/dev/shm", &info) == 0 ? "/dev/shm" : "/tmp");
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    std::string pattern = parent + "/" + stem + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) fail("cannot create a scratch directory under " + parent);
    // The call to empty() constructs the static list before the handler is registered; exit work
    // runs in reverse order, so the list still exists when the handler reads it.
    if (scratchDirectories().empty()) std::atexit(removeScratchDirectories);
    scratchDirectories().push_back(pattern);
    return pattern;
}

std::vector<std::string> directoryEntries(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    // A directory that cannot be opened looks the same as an empty one.
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace gridlp::fuzzing
