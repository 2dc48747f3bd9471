// gridlp solve GRAPH: writes the model to a temporary file, runs a solver on
// it with its log on standard error, and prints the layout it found.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "commands.h"
#include "exit_status.h"
#include "input/graph_input.h"
#include "input/graph_options.h"
#include "gridlp/gridlp.h"
#include "model_options.h"
#include "signals.h"
#include "solve/layout.h"
#include "solve/layout_json.h"
#include "solve/layout_output.h"
#include "solve/model_room.h"
#include "solve/output_paths.h"
#include "solve/scratch_directory.h"
#include "solve/solver_runner.h"
#include "input/storage_limit.h"

namespace gridlp::cli {

namespace {

// Filled by CLI11 while it parses and read by runSolve afterwards. The two option pointers stay
// null until addSolveCommand sets them; their count() is how runSolve tells an option the user
// gave from a default, since timeLimit 0.0 and the model's own dialect look the same either way.
struct SolveValues {
    std::string graph;
    GraphReadOptions input;
    std::string solver = "highs";
    double timeLimit = 0.0;
    std::string saveSolution;
    std::string json;
    PictureFiles pictures;
    ModelOptionValues model;
    const CLI::Option* dialectOption = nullptr;
    const CLI::Option* timeLimitOption = nullptr;
};

// Reads the whole source into memory before it touches the destination, so a source that cannot be
// opened leaves an existing file at the destination as it was. Binary mode keeps the solver's
// bytes unchanged.
bool copyFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::string text;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    std::fclose(in);
    std::string error;
    if (writeTextFile(to, text, &error)) return true;
    std::fprintf(stderr, "gridlp: cannot write %s: %s\n", to.c_str(), error.c_str());
    return false;
}

// A time limit is a finite number of seconds above 0, as strtod reads it.
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
        errno = 0;
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        // An empty return accepts the text; any other string is the error CLI11 shows. strtod
        // stops at the end of an empty string too, so that case needs its own test. "10s" fails
        // because end points at the s, "1e999" because errno is ERANGE, and "nan" and "inf"
        // because they are not finite.
        if (!text.empty() && *end == '\0' && errno == 0 && std::isfinite(seconds) && seconds > 0) return {};
        return "expected a number of seconds above 0, found '" + text + "'";
    },
    "SECONDS");

int showResult(const SolverResult& result, const GraphInput& input, const PictureFiles& pictures,
               const std::string& json);

// Works from the cheapest check to the dearest: output paths, dialect and solver are settled
// before the graph is read, so a mistyped option costs no long read and no solver run. Each
// failure prints one message and picks the exit status for its kind.
int runSolve(const SolveValues& values) {
    // The dereference relies on the IsMember check in addSolveCommand: a name added there must
    // also be known to solverFromName, or this reads an empty optional.
    const Solver solver = *solverFromName(values.solver);
    const std::vector<std::pair<std::string, std::string>> outputs = {{"--svg", values.pictures.svg},
                                                                      {"--dot", values.pictures.dot},
                                                                      {"--json", values.json},
                                                                      {"--save-solution", values.saveSolution}};
    if (const std::string clash = sameOutputFile(outputs); !clash.empty()) {
        std::fprintf(stderr, "gridlp: %s\n", clash.c_str());
        return kExitBadInput;
    }
    if (const std::string problem = unwritableOutput(outputs); !problem.empty()) {
        std::fprintf(stderr, "gridlp: %s\n", problem.c_str());
        return kExitOutputFailure;
    }
    // Only an exact dialect the user typed is refused. With --solver cbc alone, count() is 0 and
    // the dialect is switched to portable further down without a word.
    if (values.dialectOption && values.dialectOption->count() > 0 && values.model.dialect == "exact" &&
        needsPortableDialect(solver)) {
        std::fprintf(stderr, "gridlp: %s cannot read the exact dialect; leave out --dialect or give --dialect portable\n",
                     values.solver.c_str());
        return kExitBadInput;
    }
    if (const std::string missing = solverMissing(solver); !missing.empty()) {
        std::fprintf(stderr, "gridlp: %s\n", missing.c_str());
        return kExitSolverFailure;
    }
    // Set before the graph is read, because reading, perhaps from standard input, can already be
    // interrupted, as the InputInterrupted handler below shows.
    setFirstSignalNotice("gridlp: stopping\u2026 (a second signal stops at once)\n");
    GraphInput input;
    std::vector<double> weights;
    try {
        input = readGraphInput(values.graph, values.input);
        weights = weightMatrix(input, values.model.fillGrid, values.graph == "-" ? "<stdin>" : values.graph);
    } catch (const InputInterrupted& error) {
        std::fprintf(stderr, "gridlp: %s by %s\n", error.what(), interruptingSignalName());
        return interruptedExitStatus();
    } catch (const InputError& error) {
        std::fprintf(stderr, "gridlp: %s\n", error.what());
        return kExitBadInput;
    }
    if (const std::string note = roundedWeightsNote(input); !note.empty())
        std::fprintf(stderr, "gridlp: note: %s\n", note.c_str());

    // Runs before this run's own scratch directory exists, so the sweep cannot come across it.
    removeAbandonedScratch(scratchParent());
    // Holds both the model and the solution file. It has to stay in scope until copyFile at the
    // end has read the solution.
    ScratchDirectory scratch(scratchParent());
    if (!scratch.ok()) {
        std::fprintf(stderr, "gridlp: %s\n", scratch.error().c_str());
        return kExitOutputFailure;
    }
    gridlp_options options = toGridlpOptions(values.model);
    // CBC and GLPK get portable whatever the options say; HiGHS keeps the user's choice, so
    // --dialect portable still works with it. This must come before modelRoomProblem, which takes
    // the dialect as an argument.
    options.dialect = needsPortableDialect(solver) ? GRIDLP_DIALECT_PORTABLE : options.dialect;
    if (const std::string problem = modelRoomProblem(input.n, options.dialect, scratch.parent(),
                                                     "set TMPDIR to a directory with more room");
        !problem.empty()) {
        std::fprintf(stderr, "gridlp: %s\n", problem.c_str());
        return kExitOutputFailure;
    }
    options.cancel = cancelFlag();
    gridlp_report report{};
    const std::string modelPath = scratch.file("model.lp");
    // The cancel flag has to be in options by now, as the write can end early with
    // GRIDLP_ERROR_INTERRUPTED. That outcome is tested ahead of the general failure so that it
    // ends with the signal's exit status and not as an output failure.
    const int written = gridlp_write_model(weights.data(), input.n, input.n, &options, modelPath.c_str(), &report);
    if (written == GRIDLP_ERROR_INTERRUPTED) {
        std::fprintf(stderr, "gridlp: interrupted by %s before the solver started\n", interruptingSignalName());
        return interruptedExitStatus();
    }
    if (written != GRIDLP_OK) {
        std::fprintf(stderr, "gridlp: %s\n", report.message);
        return kExitOutputFailure;
    }

    SolverRequest request;
    request.solver = solver;
    request.modelPath = modelPath;
    request.solutionPath = scratch.file("solution.txt");
    // Without --time-limit the request's limit stays unset. Copying the 0.0 default over would ask
    // the solver to stop after no time at all.
    if (values.timeLimitOption && values.timeLimitOption->count() > 0) request.timeLimit = values.timeLimit;
    SolverResult result;
    try {
        result = runSolver(request, portableModelColumns(input));
    } catch (const SolverError& error) {
        std::fprintf(stderr, "gridlp: %s\n", error.what());
        // A solver stopped before it wrote a solution also ends up here, since runSolver throws
        // when the file is absent. The signal then decides the exit status, not the solver
        // failure.
        if (*cancelFlag()) {
            std::fprintf(stderr, "gridlp: interrupted by %s\n", interruptingSignalName());
            return interruptedExitStatus();
        }
        return kExitSolverFailure;
    } catch (const SolutionError& error) {
        std::fprintf(stderr, "gridlp: cannot read the solver's solution: %s\n", error.what());
        return cancelRequested() ? interruptedExitStatus() : kExitSolverFailure;
    }
    // The layout and the pictures come first: a solution file that cannot be
    // kept is no reason to throw them away.
    const int shown = showResult(result, input, values.pictures, values.json);
    // The copy is made whatever showResult returned, so a run that found no layout still keeps its
    // solution file. A failed copy replaces the status from showResult.
    if (!values.saveSolution.empty() && !copyFile(request.solutionPath, values.saveSolution)) return kExitOutputFailure;
    return shown;
}

// Prints the layout, then writes the pictures and the JSON, and returns the exit status. Without a
// usable layout it returns before any picture or JSON file is written.
int showResult(const SolverResult& result, const GraphInput& input, const PictureFiles& pictures,
               const std::string& json) {
    const SolverSolution& solution = result.solution;
    const bool interrupted = cancelRequested();
    if (interrupted)
        std::fprintf(stderr, "gridlp: interrupted by %s%s\n", interruptingSignalName(),
                     result.stopCause == StopCause::Signal ? "; the solver was stopped" : " after the solver ended");
    if (!solution.hasLayout()) {
        std::printf("no layout found\n%s\n", statusLine(solution, result.solverName).c_str());
        return interrupted ? interruptedExitStatus() : kExitNoLayout;
    }
    Layout layout;
    try {
        layout = layoutFromSolution(solution, input);
    } catch (const LayoutError& error) {
        std::fprintf(stderr, "gridlp: %s's solution is no valid layout: %s\n", result.solverName.c_str(), error.what());
        return kExitNoLayout;
    }
    // The cost is worked out from the layout and the input graph, not taken from the solver's
    // objective, and the same figure goes to the text, the pictures and the JSON.
    const double cost = layoutCost(layout, input);
    // With the JSON on standard output, the text answer moves to standard error.
    if (json == "-") {
        printLayout(stderr, layout, input, cost, solution, result.solverName);
    } else {
        // Printed whole into memory first: stdio would go on writing to a
        // full pipe after a signal, the rest of the layout waiting there for
        // ever.
        char* printed = nullptr;
        // open_memstream sets the pointer and the size reliably only once the stream is flushed or
        // closed, so fclose must come before they are read. The buffer then belongs to the caller,
        // hence the free.
        std::size_t printedSize = 0;
        if (std::FILE* memory = ::open_memstream(&printed, &printedSize)) {
            printLayout(memory, layout, input, cost, solution, result.solverName);
            std::fclose(memory);
            writeStandardOutput(std::string(printed, printedSize));
            std::free(printed);
        } else {
            // If no memory stream can be had, the layout is printed straight to standard output.
            printLayout(stdout, layout, input, cost, solution, result.solverName);
        }
    }
    bool written = writePictures(pictures, layout, input, cost);
    if (!json.empty()) {
        LayoutFacts facts;
        facts.cost = cost;
        facts.optimal = solution.status == SolveStatus::Optimal;
        // A proven optimum is its own bound, so bound equals cost there even if the log gave none.
        // Otherwise the solver's best bound is passed on, and it may be empty.
        facts.bound = facts.optimal ? std::optional<double>(cost) : solution.bestBound;
        facts.status = statusName(solution.status);
        facts.solver = result.solverName;
        // The JSON call stands left of && so that it runs even when a picture has failed; swapped
        // round, one bad picture would skip the JSON.
        written = writeJsonFile(json, layoutJson(layout, input, facts)) && written;
    }
    // A signal while the layout or the pictures were written counts too.
    if (!written) return cancelRequested() ? interruptedExitStatus() : kExitOutputFailure;
    // The flag is read again here, not taken from interrupted above, which was sampled before
    // anything was written.
    return cancelRequested() ? interruptedExitStatus() : kExitSuccess;
}

}  // namespace

void addSolveCommand(CLI::App& app) {
    // CLI11 keeps references to these fields and parses after this function has returned. The
    // callback holds a copy of the shared pointer, which keeps them alive until then.
    auto values = std::make_shared<SolveValues>();
    CLI::App* solve = app.add_subcommand("solve", "Solve the model of a graph and print the layout");
    solve->add_option("GRAPH", values->graph, "Graph file: weight matrix, edge list, DOT or GraphML; - for standard input")
        ->required();
    solve->add_option("--solver", values->solver, "MIP solver: highs (the default), cbc or glpk")
        ->check(CLI::IsMember({"highs", "cbc", "glpk"}))
        ->default_str("highs");
    values->timeLimitOption =
        solve->add_option("--time-limit", values->timeLimit, "Stop the solver after this many seconds")
            ->check(kSeconds);
    solve->add_option("--svg", values->pictures.svg, "Draw the layout as an SVG picture into this file");
    solve->add_option("--dot", values->pictures.dot, "Write the graph in DOT with every node pinned at its cell");
    solve->add_option("--json", values->json,
                      "Write the layout as JSON (name, row, column of every node; cost, bound, gap, status) to this file; - for standard output");
    solve->add_option("--save-solution", values->saveSolution, "Keep the solver's solution file under this name");
    addGraphInputOptions(solve, values->input);
    addModelOptions(solve, values->model);
    // get_option throws for an unknown name, so addModelOptions must have added --dialect first.
    // The default text is blanked because the real default depends on --solver.
    CLI::Option* dialect = solve->get_option("--dialect");
    dialect->description("Model text handed to the solver; by default the one it reads: exact for HiGHS, portable for CBC and GLPK");
    dialect->default_str("");
    values->dialectOption = dialect;
    solve->callback([values] { setExitStatus(runSolve(*values)); });
}

}  // namespace gridlp::cli
