/*
 * Answers two questions about output paths: can each be written, and do two of them, or an output
 * and an input, lead to one file. Writability is judged first from file types and permissions,
 * which give a precise reason, and then by a trial that finds what those do not show. Sameness is
 * judged on resolved paths, not on spelling, so it also works for files that do not exist yet.
 */
#include "output/output_paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"

namespace gridlp::cli {

namespace {

// "g.svg" gives ".", "/g.svg" gives "/" and "out/g.svg" gives "out".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The reason path cannot be written, "" when it can.
std::string problemWith(const std::string& path) {
    struct stat info{};
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
        if (::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
        // A regular file is replaced through a new file beside it.
        if (S_ISREG(info.st_mode) && ::access(directoryOf(path).c_str(), W_OK | X_OK) != 0)
            return "cannot create a file in " + directoryOf(path) + ": " + std::strerror(errno);
        return {};
    }
    // Only ENOENT leaves hope of creating the file. It also covers a missing directory, which the
    // checks below tell apart.
    if (errno != ENOENT) return std::strerror(errno);
    const std::string directory = directoryOf(path);
    if (::stat(directory.c_str(), &info) != 0) return "no directory " + directory + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return directory + " is no directory";
    if (::access(directory.c_str(), W_OK | X_OK) != 0)
        return "cannot create a file in " + directory + ": " + std::strerror(errno);
    return {};
}

namespace fs = std::filesystem;

// Where a write to path lands: its directory made canonical and each
// symbolic link at its end followed, whether its target exists or not (the
// writer creates a dangling link's target).
fs::path landingPlace(const std::string& text) {
    std::error_code error;
    fs::path path = fs::absolute(text, error);
    if (error) return fs::path(text);
    // The limit ends a cycle of links, which would otherwise be followed forever.
    for (int hop = 0; hop < 40; ++hop) {
        // Resolves the part of the directory that exists and keeps the rest, so a missing
        // directory is no error.
        const fs::path directory = fs::weakly_canonical(path.parent_path(), error);
        if (error) break;
        path = directory / path.filename();
        if (!fs::is_symlink(fs::symlink_status(path, error))) break;
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        // A relative target counts from the link's own directory: /w/out/a.svg holding ../b.svg
        // leads to /w/out/../b.svg, which the next pass makes /w/b.svg.
        path = target.is_absolute() ? target : directory / target;
    }
    return path.lexically_normal();
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Hard links have different paths, so equivalent compares the files themselves; on an error,
    // such as a missing file, it returns false.
    return a == b || landingPlace(a) == landingPlace(b) || fs::equivalent(a, b, error);
}

bool given(const std::string& path) { return !path.empty() && path != "-"; }

}  // namespace

std::string unwritableOutput(const NamedPaths& outputs) {
    for (const auto& [option, path] : outputs) {
        if (!given(path)) continue;
        std::string problem = problemWith(path);
        if (problem.empty()) probeTextFile(path, &problem);
        if (!problem.empty()) return "cannot write " + path + " (" + option + "): " + problem;
    }
    return {};
}

std::string sameOutputFile(const NamedPaths& outputs, const NamedPaths& inputs) {
    for (const auto& [output, outputPath] : outputs) {
        if (!given(outputPath)) continue;
        for (const auto& [input, inputPath] : inputs)
            if (given(inputPath) && sameFile(inputPath, outputPath))
                return input + " and " + output + " name the same file " + outputPath +
                       ": the output would replace the input";
    }
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::string& a = outputs[i].second;
            const std::string& b = outputs[j].second;
            // Unlike the check against inputs, this one does not skip "-", so two outputs both
            // sent to standard output are a clash.
            if (!a.empty() && !b.empty() && sameFile(a, b))
                return outputs[i].first + " and " + outputs[j].first + " name the same file " + b;
        }
    return {};
}

}  // namespace gridlp::cli
