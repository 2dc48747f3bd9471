// Solution reader fuzz target for `gridlp layout`: the first byte picks the
// solver's file format and the size of the graph the solution belongs to,
// the rest is the file. Either a solution comes out, and from it either a
// valid layout or a LayoutError, or a SolutionError naming the file. Any
// other exception, a crash or a leak is a finding.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "fuzz_support.h"
#include "gridlp/gridlp.h"
#include "input/graph_input.h"
#include "solving/layout.h"
#include "solving/model_columns.h"
#include "solving/solution_readers.h"

namespace {

using gridlp::cli::GraphInput;
using gridlp::cli::SolutionFormat;
using gridlp::fuzzing::fail;

constexpr const char* kName = "fuzz solution";
constexpr SolutionFormat kFormats[] = {SolutionFormat::Highs, SolutionFormat::Cbc, SolutionFormat::GlpkPrint,
                                       SolutionFormat::GlpkRaw};

// A path on n nodes with one heavier edge.
GraphInput pathGraph(int n) {
    GraphInput graph;
    graph.n = n;
    for (int v = 0; v < n; ++v) graph.names.push_back("v" + std::to_string(v));
    for (int v = 0; v + 1 < n; ++v) graph.edges.push_back({v, v + 1, v == 0 ? 2.5 : 1.0});
    return graph;
}

void checkMessage(const std::string& message, const char* what) {
    if (message.find('\n') != std::string::npos) fail(std::string(what) + " of more than one line: " + message);
    if (message.empty()) fail(std::string(what) + " without text");
}

void checkLayout(const gridlp::cli::Layout& layout, const GraphInput& graph) {
    if (static_cast<int>(layout.cells.size()) != graph.n) fail("a layout without a cell for every node");
    if (layout.columns != gridlp_grid_side(graph.n)) fail("a layout on a grid of the wrong side");
    std::set<std::pair<int, int>> used;
    for (const auto& cell : layout.cells) {
        if (cell.row < 0 || cell.column < 0 || cell.row >= layout.columns || cell.column >= layout.columns)
            fail("a cell outside the grid");
        if (!used.insert({cell.row, cell.column}).second) fail("two nodes on one cell");
    }
    const double cost = gridlp::cli::layoutCost(layout, graph);
    if (!std::isfinite(cost) || cost < 0) fail("a layout cost that is negative or not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const SolutionFormat format = kFormats[data[0] % 4];
    const GraphInput graph = pathGraph(1 + (data[0] / 4) % 9);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    (void)gridlp::cli::detectSolutionFormat(text);
    gridlp::cli::SolverSolution solution;
    try {
        solution = gridlp::cli::readSolution(text, format, kName, gridlp::cli::portableModelColumns(graph));
    } catch (const gridlp::cli::SolutionError& error) {
        const std::string message = error.what();
        checkMessage(message, "a solution error");
        if (message.compare(0, std::string(kName).size(), kName) != 0)
            fail("a solution error that does not name the file: " + message);
        return 0;
    } catch (const std::exception& error) {
        fail(std::string("an exception other than SolutionError: ") + error.what());
    }
    if (solution.format != format) fail("the solution claims another format");
    if (!solution.hasLayout()) return 0;
    try {
        checkLayout(gridlp::cli::layoutFromSolution(solution, graph), graph);
    } catch (const gridlp::cli::LayoutError& error) {
        checkMessage(error.what(), "a layout error");
    } catch (const std::exception& error) {
        fail(std::string("an exception other than LayoutError: ") + error.what());
    }
    return 0;
}
