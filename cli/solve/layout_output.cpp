/*
 * Delivers a solved layout to the user: as text on a stream, and as SVG and DOT picture files.
 * printLayout writes the grid, the cost and the status line, and adds the bound and gap when the
 * solver did not prove optimality. writePictures builds each requested picture in memory and
 * passes it to writeTextFile, whose error text it prints to stderr.
 */
#include "solve/layout_output.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "solve/dot_layout.h"
#include "solve/layout_text.h"
#include "solve/svg_picture.h"

namespace gridlp::cli {

namespace {

// How far the layout's cost is above the best bound, as a share of that
// cost. The solvers' own gaps start from their objective, which at a point
// short of optimal may count distances longer than the layout has, and CBC
// divides by the bound instead.
double gapPercent(double cost, double bound) {
    // Avoids dividing by zero.
    if (cost == 0.0) return 0.0;
    // A cost of 50 with a bound of 45 gives 10 percent. A bound slightly above the cost, as
    // rounding can produce, gives 0 rather than a negative gap.
    return std::max(0.0, (cost - bound) / cost * 100.0);
}

}  // namespace

std::string statusLine(const SolverSolution& solution, const std::string& solverName) {
    std::string line = std::string("status: ") + statusName(solution.status);
    std::string detail = solverName;
    // The colon appears only between two non-empty parts, so a missing solver name leaves the
    // solver's status text alone in the brackets.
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
            // Rounds to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35.
            std::fprintf(out, "gap: %s%%\n", numberText(std::round(gap * 100.0) / 100.0).c_str());
        }
    }
    std::fflush(out);
}

bool writeTextFile(const std::string& path, const std::string& text, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        // A signal arrived before any byte was written; the same remainder is tried again.
        if (put < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so it is reported as EIO instead of looping
        // forever.
        if (put <= 0) {
            if (error) *error = std::strerror(put < 0 ? errno : EIO);
            ::close(fd);
            return false;
        }
        // A write may take fewer bytes than asked; the next round starts after those taken.
        done += static_cast<std::size_t>(put);
    }
    // Some file systems report a failed write only on close, so success waits for this result.
    if (::close(fd) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

bool writePictures(const PictureFiles& files, const Layout& layout, const GraphInput& graph, double cost) {
    // A failed SVG does not stop the DOT file from being tried; the result is false if either
    // fails.
    bool ok = true;
    std::string error;
    if (!files.svg.empty() && !writeTextFile(files.svg, layoutSvg(layout, graph, cost), &error)) {
        std::fprintf(stderr, "gridlp: cannot write %s: %s\n", files.svg.c_str(), error.c_str());
        ok = false;
    }
    if (!files.dot.empty() && !writeTextFile(files.dot, layoutDot(layout, graph, cost), &error)) {
        std::fprintf(stderr, "gridlp: cannot write %s: %s\n", files.dot.c_str(), error.c_str());
        ok = false;
    }
    return ok;
}

}  // namespace gridlp::cli
