// gridlp layout GRAPH SOLUTION: for users who run the solver themselves.
// Reads the solver's solution file, checks that it is a layout of the graph
// and shows it with its cost recomputed from the graph.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/commands.h"
#include "commands/exit_status.h"
#include "commands/grid_options.h"
#include "common/number_text.h"
#include "common/signals.h"
#include "input/cost_range.h"
#include "input/graph_input.h"
#include "input/graph_options.h"
#include "output/layout_json.h"
#include "output/layout_output.h"
#include "output/output_paths.h"
#include "solving/layout.h"
#include "solving/model_columns.h"
#include "solving/run_grid.h"
#include "solving/solution_readers.h"

namespace gridlp::cli {

namespace {

// Filled by the parse and read by runLayout. An empty output path means that output was not asked
// for; "-" as the graph is standard input, and as json standard output.
struct LayoutValues {
    std::string graph;
    std::string solution;
    std::string solutionFormat = "auto";
    GraphReadOptions input;
    PictureFiles pictures;
    std::string json;
    GridOptionValues grid;
};

// "" when every pinned node lies on its cell, else the first that does not.
std::string pinBroken(const Layout& layout, const RunGrid& grid, const GraphInput& graph, const std::string& pinFile) {
    // A pin's node is an index into both layout.cells and graph.names.
    for (const Pin& pin : grid.pins()) {
        const Cell& cell = layout.cells[static_cast<std::size_t>(pin.node)];
        if (cell.row == pin.row && cell.column == pin.column) continue;
        return "the solution puts " + graph.names[static_cast<std::size_t>(pin.node)] + " on row " +
               std::to_string(cell.row) + ", column " + std::to_string(cell.column) + ", but " + pinFile +
               " pins it to row " + std::to_string(pin.row) + ", column " + std::to_string(pin.column);
    }
    return "";
}

// Runs in stages, each with its own exit status: output paths, graph and grid, solution file,
// layout, pins, then the output. The first failure up to the pins ends the run, so nothing is
// drawn from a layout that failed a check.
int runLayout(const LayoutValues& values) {
    const std::vector<std::pair<std::string, std::string>> outputs = {
        {"--svg", values.pictures.svg}, {"--dot", values.pictures.dot}, {"--json", values.json}};
    // Both path checks come before any reading, so a bad output path is reported before work is
    // spent. A clash between files is bad usage, a path that cannot be written an output failure.
    if (const std::string clash = sameOutputFile(
            outputs, {{"GRAPH", values.graph}, {"SOLUTION", values.solution}, {"--fixed", values.grid.fixedFile}});
        !clash.empty()) {
        std::fprintf(stderr, "gridlp: %s\n", clash.c_str());
        return kExitBadInput;
    }
    if (const std::string problem = unwritableOutput(outputs); !problem.empty()) {
        std::fprintf(stderr, "gridlp: %s\n", problem.c_str());
        return kExitOutputFailure;
    }
    GraphInput input;
    RunGrid grid;
    try {
        // The order matters: the cost check and the grid both need the graph that was read. The
        // three share one handler because each can refuse the user's input.
        input = readGraphInput(values.graph, values.input);
        refuseOverflowingCost(input, values.input.scale, values.graph == "-" ? "<stdin>" : values.graph);
        grid = makeRunGrid(gridRequest(values.grid), input, values.graph == "-" ? "<stdin>" : values.graph);
    } catch (const InputError& error) {
        std::fprintf(stderr, "gridlp: %s\n", error.what());
        return kExitBadInput;
    }
    SolverSolution solution;
    try {
        // The expected columns depend on the graph and the grid, so --grid and --fixed must
        // describe the model that was solved.
        solution = readSolutionFile(values.solution, solutionFormatFromName(values.solutionFormat),
                                    portableModelColumns(input, grid));
    } catch (const SolutionError& error) {
        std::fprintf(stderr, "gridlp: %s\n", error.what());
        return cancelRequested() ? interruptedExitStatus() : kExitBadInput;  // a signal stops a long read
    }
    const std::string source = std::string(formatName(solution.format)) + " solution";
    // A file without a layout is an answer rather than an error: it goes to standard output, but
    // with a status of its own for scripts.
    if (!solution.hasLayout()) {
        std::printf("no layout in %s\n%s\n", values.solution.c_str(), statusLine(solution, source).c_str());
        return kExitNoLayout;
    }
    Layout layout;
    try {
        layout = layoutFromSolution(solution, input, grid.rows(), grid.columns());
    } catch (const LayoutError& error) {
        std::fprintf(stderr, "gridlp: %s: %s\n", values.solution.c_str(), error.what());
        return kExitNoLayout;
    }
    // The layout is valid by itself here, but contradicts the pin file, so this counts as bad
    // input rather than as no layout.
    if (const std::string broken = pinBroken(layout, grid, input, values.grid.fixedFile); !broken.empty()) {
        std::fprintf(stderr, "gridlp: %s: %s\n", values.solution.c_str(), broken.c_str());
        return kExitBadInput;
    }
    // Set before the layout goes to the text, picture and JSON writers, which all take it from
    // here.
    layout.pinned = grid.pinnedFlags(input.n);
    const double cost = layoutCost(layout, input);
    // No solution file holds a bound (its objective is the written layout's,
    // and says nothing of the others), so none is made up from the layout:
    // the file's "Optimal" is reported as its words, not as a proof.
    SolverSolution judged = solution;
    // The test for a bound comes first because the dereference needs one.
    const bool proven = solution.bestBound && provesOptimal(layout, input, *solution.bestBound);
    // The change is made on the copy, and other statuses pass through. Text and JSON both take the
    // status from judged, so they agree.
    if (judged.status == SolveStatus::Optimal && !proven) judged.status = SolveStatus::Feasible;
    // With the JSON on standard output, the text answer moves to standard error.
    printLayout(values.json == "-" ? stderr : stdout, layout, input, cost, judged, source);
    // The tolerance is relative for costs above 1 and absolute below: 0.0005 at a cost of 500,
    // 0.000001 at 0.2. A difference gives a note and leaves the exit status alone.
    if (solution.objective && std::fabs(*solution.objective - cost) > 1e-6 * std::max(1.0, std::fabs(cost)))
        std::fprintf(stderr, "gridlp: note: the solution file gives the objective %s, the layout costs %s\n",
                     numberText(*solution.objective).c_str(), numberText(cost).c_str());
    PictureOptions drawing;
    drawing.wholeGrid = grid.chosen();
    bool written = writePictures(values.pictures, layout, input, cost, drawing);
    if (!values.json.empty()) {
        LayoutFacts facts;
        facts.cost = cost;
        facts.optimal = proven;
        facts.bound = solution.bestBound;
        facts.status = statusName(judged.status);
        facts.solver = source;
        facts.gridChosen = grid.chosen();
        // The JSON call stands before the && so that it runs even when a picture failed; either
        // failure still shows in the exit status.
        written = writeJsonFile(values.json, layoutJson(layout, input, facts)) && written;
    }
    return written ? kExitSuccess : kExitOutputFailure;
}

}  // namespace

void addLayoutCommand(CLI::App& app) {
    // The options hold references into these values and the callback runs after this function has
    // returned, so the callback's copy of the pointer keeps them alive.
    auto values = std::make_shared<LayoutValues>();
    CLI::App* layout = app.add_subcommand("layout", "Show the layout in a solver's solution file of the graph's model");
    layout->add_option("GRAPH", values->graph, "The graph the model was written for")->required();
    layout->add_option("SOLUTION", values->solution,
                       "Solution file: HiGHS's, CBC's (solu), GLPK's printable (-o) or raw (--write) output")
        ->required();
    // default_str just sets what the help shows; the value used comes from the initializer in
    // LayoutValues, and the two must agree. The check limits the names that reach
    // solutionFormatFromName.
    layout->add_option("--solution-format", values->solutionFormat, "Kind of solution file, detected unless given")
        ->check(CLI::IsMember({"auto", "highs", "cbc", "glpk", "glpk-raw"}))
        ->default_str("auto");
    layout->add_option("--svg", values->pictures.svg, "Draw the layout as an SVG picture into this file");
    layout->add_option("--dot", values->pictures.dot, "Write the graph in DOT with every node pinned at its cell");
    layout->add_option("--json", values->json,
                       "Write the layout as JSON (name, row, column of every node; cost, status) to this file; - for standard output");
    addGraphInputOptions(layout, values->input);
    addGridOptions(layout, values->grid);
    // The callback cannot return a status through CLI11, so it stores it for runCommandLine to
    // pick up.
    layout->callback([values] { setExitStatus(runLayout(*values)); });
}

}  // namespace gridlp::cli
