#include "output/layout_output.h"

#include "common/signals.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "output/dot_layout.h"
#include "common/number_text.h"
#include "output/layout_text.h"
#include "output/svg_picture.h"

namespace gridlp::cli {

namespace {

// How far the layout's cost is above the best bound, as a share of that
// cost. The solvers' own gaps start from their objective, which at a point
// short of optimal may count distances longer than the layout has, and CBC
// divides by the bound instead.
double gapPercent(double cost, double bound) {
    if (cost == 0.0) return 0.0;
    return std::max(0.0, (cost - bound) / cost * 100.0);
}

}  // namespace

std::string statusLine(const SolverSolution& solution, const std::string& solverName) {
    std::string line = std::string("status: ") + statusName(solution.status);
    std::string detail = solverName;
    if (!solution.statusText.empty()) detail += (detail.empty() ? "" : ": ") + solution.statusText;
    if (!detail.empty()) line += " (" + detail + ")";
    return line;
}

void printLayout(std::FILE* out, const Layout& layout, const GraphInput& graph, double cost,
                 const SolverSolution& solution, const std::string& solverName) {
    std::fputs(layoutGrid(layout, graph).c_str(), out);
    std::fprintf(out, "cost: %s\n", numberText(cost).c_str());
    std::fprintf(out, "%s\n", statusLine(solution, solverName).c_str());
    if (solution.status != SolveStatus::Optimal) {
        if (solution.bestBound) {
            std::fprintf(out, "best bound: %s\n", numberText(*solution.bestBound).c_str());
            const double gap = gapPercent(cost, *solution.bestBound);
            std::fprintf(out, "gap: %s%%\n", numberText(std::round(gap * 100.0) / 100.0).c_str());
        }
    }
    std::fflush(out);
}

namespace {

// A reader that never comes must not keep SIGINT or SIGTERM waiting: a
// signal during the write ends it (one that came before does not).
bool writeAll(int fd, const std::string& text) {
    const int signalsBefore = cancelSignalCount();
    std::size_t done = 0;
    while (done < text.size()) {
        if (cancelSignalCount() != signalsBefore) {
            errno = EINTR;
            return false;
        }
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool fail(std::string* error) {
    if (error) *error = std::strerror(errno);
    return false;
}

// Devices, FIFOs and the /dev/stdout kind of name (which may lead to a
// regular file a shell has open) are written in place.
bool writeInPlace(const std::string& path, const std::string& text, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(error);
    if (!writeAll(fd, text)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail(error);
    }
    if (::close(fd) != 0) return fail(error);
    return true;
}

}  // namespace

bool writeTextFile(const std::string& path, const std::string& text, std::string* error) {
    if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0) return writeInPlace(path, text, error);
    struct stat old{};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return writeInPlace(path, text, error);
    // Through a symbolic link, the file it names is replaced, not the link.
    std::string target = path;
    if (exists) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::size_t slash = target.rfind('/');
    const std::size_t baseAt = slash == std::string::npos ? 0 : slash + 1;
    std::string temporary = target.substr(0, baseAt) + "." + target.substr(baseAt) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail(error);
    mode_t mode = 0;
    if (exists) {
        mode = old.st_mode & 07777;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) mode &= 0777;  // no set-id bits for another owner
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    int reason = errno;
    if (::close(fd) != 0 && ok) ok = false, reason = errno;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false, reason = errno;
    if (!ok) {
        ::unlink(temporary.c_str());
        errno = reason;
        return fail(error);
    }
    return true;
}

std::string sameOutputFile(const std::vector<std::pair<std::string, std::string>>& outputs) {
    namespace fs = std::filesystem;
    const auto where = [](const std::string& path) {
        std::error_code error;
        const fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
        return error ? fs::path(path) : canonical;
    };
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::string& a = outputs[i].second;
            const std::string& b = outputs[j].second;
            if (a.empty() || b.empty()) continue;
            std::error_code error;
            if (a == b || where(a) == where(b) || fs::equivalent(a, b, error))
                return outputs[i].first + " and " + outputs[j].first + " name the same file " + b;
        }
    return {};
}

bool writeJsonFile(const std::string& path, const std::string& json) {
    if (path == "-") {
        const bool ok = std::fwrite(json.data(), 1, json.size(), stdout) == json.size() && std::fflush(stdout) == 0;
        if (!ok) std::fprintf(stderr, "gridlp: cannot write the JSON to standard output: %s\n", std::strerror(errno));
        return ok;
    }
    std::string error;
    if (writeTextFile(path, json, &error)) return true;
    std::fprintf(stderr, "gridlp: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool writeStandardOutput(const std::string& text) {
    std::fflush(stdout);
    return writeAll(1, text);
}

bool writePictures(const PictureFiles& files, const Layout& layout, const GraphInput& graph, double cost) {
    bool ok = true;
    std::string error;
    const auto failed = [&](const std::string& path) {
        if (cancelRequested())
            std::fprintf(stderr, "gridlp: %s was not written: interrupted by %s\n", path.c_str(), interruptingSignalName());
        else
            std::fprintf(stderr, "gridlp: cannot write %s: %s\n", path.c_str(), error.c_str());
        ok = false;
    };
    if (!files.svg.empty() && !writeTextFile(files.svg, layoutSvg(layout, graph, cost), &error)) failed(files.svg);
    if (!files.dot.empty() && !cancelRequested() && !writeTextFile(files.dot, layoutDot(layout, graph, cost), &error))
        failed(files.dot);
    return ok;
}

}  // namespace gridlp::cli
