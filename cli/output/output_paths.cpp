#include "output/output_paths.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace gridlp::cli {

namespace {

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The reason path cannot be written, "" when it can.
std::string problemWith(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
        if (::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
        // A regular file is replaced through a new file beside it.
        if (S_ISREG(info.st_mode) && ::access(directoryOf(path).c_str(), W_OK | X_OK) != 0)
            return "cannot create a file in " + directoryOf(path) + ": " + std::strerror(errno);
        return {};
    }
    if (errno != ENOENT) return std::strerror(errno);
    const std::string directory = directoryOf(path);
    if (::stat(directory.c_str(), &info) != 0) return "no directory " + directory + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return directory + " is no directory";
    if (::access(directory.c_str(), W_OK | X_OK) != 0)
        return "cannot create a file in " + directory + ": " + std::strerror(errno);
    return {};
}

}  // namespace

std::string unwritableOutput(const std::vector<std::pair<std::string, std::string>>& outputs) {
    for (const auto& [option, path] : outputs) {
        if (path.empty() || path == "-") continue;
        if (const std::string problem = problemWith(path); !problem.empty())
            return "cannot write " + path + " (" + option + "): " + problem;
    }
    return {};
}

}  // namespace gridlp::cli
