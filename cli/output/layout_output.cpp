#include "output/layout_output.h"

#include "common/signals.h"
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
    return writeAllUnlessSignalled(STDOUT_FILENO, text);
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
