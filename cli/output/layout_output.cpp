/*
 * Turns a finished layout into a text report, JSON and picture files. Text for standard output
 * bypasses stdio and goes straight to the descriptor, so that a signal can end a write that
 * blocks; stdio's buffer is flushed first to keep the output in order. Write errors are told apart
 * from a requested cancel throughout, because a cancel is not reported as a failure of the output
 * device.
 */
#include "output/layout_output.h"

#include "common/signals.h"
#include "common/standard_output.h"
#include "common/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "common/number_text.h"
#include "output/dot_layout.h"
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
    // A bound slightly above the cost, as rounding may leave it, gives 0 instead of a negative
    // gap.
    return std::max(0.0, (cost - bound) / cost * 100.0);
}

}  // namespace

std::string statusLine(const SolverSolution& solution, const std::string& solverName) {
    std::string line = std::string("status: ") + statusName(solution.status);
    std::string detail = solverName;
    // The colon appears only when both parts are there; when both are empty, the parentheses go
    // too.
    if (!solution.statusText.empty()) detail += (detail.empty() ? "" : ": ") + solution.statusText;
    if (!detail.empty()) line += " (" + detail + ")";
    return line;
}

void printLayout(std::FILE* out, const Layout& layout, const GraphInput& graph, double cost,
                 const SolverSolution& solution, const std::string& solverName) {
    std::string text = layoutGrid(layout, graph);
    text += "cost: " + numberText(cost) + "\n";
    text += statusLine(solution, solverName) + "\n";
    if (solution.status != SolveStatus::Optimal && solution.bestBound) {
        text += "best bound: " + numberText(*solution.bestBound) + "\n";
        const double gap = gapPercent(cost, *solution.bestBound);
        // Rounds to two decimals: cost 30 and bound 28 give 6.666..., then 667 / 100 = 6.67.
        text += "gap: " + numberText(std::round(gap * 100.0) / 100.0) + "%\n";
    }
    // Only standard output takes the interruptible write; another stream goes through stdio and is
    // flushed at once.
    if (out == stdout) {
        writeStandardOutput(text);
        return;
    }
    std::fputs(text.c_str(), out);
    std::fflush(out);
}

bool writeJsonFile(const std::string& path, const std::string& json) {
    if (path == "-") {
        std::fflush(stdout);
        if (writeAllUnlessSignalled(STDOUT_FILENO, json)) return true;
        // Saved before anything else runs, since the calls below may change errno.
        const int error = errno;
        if (cancelRequested()) return false;
        std::fprintf(stderr, "gridlp: cannot write the JSON to standard output: %s\n", std::strerror(error));
        noteStandardOutputFailure(error, true);
        return false;
    }
    std::string error;
    if (writeTextFile(path, json, &error)) return true;
    std::fprintf(stderr, "gridlp: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool writeStandardOutput(const std::string& text) {
    std::fflush(stdout);
    if (writeAllUnlessSignalled(STDOUT_FILENO, text)) return true;
    // A signal ends the run with its own status; anything else loses the answer.
    if (!cancelRequested()) noteStandardOutputFailure(errno, false);
    return false;
}

bool writePictures(const PictureFiles& files, const Layout& layout, const GraphInput& graph, double cost,
                   const PictureOptions& options) {
    bool ok = true;
    std::string error;
    // Reads error by reference, so it sees what the write that just failed stored there. It only
    // marks the result as failed and does not return from the function, which leaves the other
    // picture its turn.
    const auto failed = [&](const std::string& path) {
        if (cancelRequested())
            std::fprintf(stderr, "gridlp: %s was not written: interrupted by %s\n", path.c_str(), interruptingSignalName());
        else
            std::fprintf(stderr, "gridlp: cannot write %s: %s\n", path.c_str(), error.c_str());
        ok = false;
    };
    if (!files.svg.empty() && !writeTextFile(files.svg, layoutSvg(layout, graph, cost, options), &error)) failed(files.svg);
    // An ordinary SVG failure still lets the DOT file be written, but after a cancel it is not
    // even begun.
    if (!files.dot.empty() && !cancelRequested() && !writeTextFile(files.dot, layoutDot(layout, graph, cost), &error))
        failed(files.dot);
    return ok;
}

}  // namespace gridlp::cli
