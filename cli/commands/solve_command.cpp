// gridlp solve GRAPH: runs the library's layout search, then writes the model
// to a temporary file and runs a solver on it, started from the search's
// layout, with its log on standard error; prints the better layout with the
// best bound known.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "commands/commands.h"
#include "commands/exit_status.h"
#include "commands/grid_options.h"
#include "commands/model_options.h"
#include "commands/picture_time.h"
#include "commands/solve_answer.h"
#include "common/deadline_cancel.h"
#include "common/number_text.h"
#include "common/progress_line.h"
#include "common/signals.h"
#include "common/text_file.h"
#include "gridlp/gridlp.h"
#include "input/cost_range.h"
#include "input/graph_input.h"
#include "input/graph_options.h"
#include "input/storage_limit.h"
#include "output/layout_json.h"
#include "output/layout_output.h"
#include "output/output_paths.h"
#include "solving/exact_phase.h"
#include "solving/layout.h"
#include "solving/model_columns.h"
#include "solving/model_room.h"
#include "solving/run_grid.h"
#include "solving/scratch_directory.h"
#include "solving/search_phase.h"
#include "solving/solver_runner.h"
#include "solving/solver_start.h"

namespace gridlp::cli {

namespace {

struct SolveValues {
    std::string graph;
    GraphReadOptions input;
    std::string solver = "highs";
    double timeLimit = 0.0;
    std::string saveSolution;
    std::string json;
    bool noSearch = false;
    PictureFiles pictures;
    ModelOptionValues model;
    GridOptionValues grid;
    const CLI::Option* dialectOption = nullptr;
    const CLI::Option* timeLimitOption = nullptr;
    unsigned long long seed = 1;
    int threads = 0;
    long long moves = 0;
    bool quiet = false;
    const CLI::App* command = nullptr;
};

// Without --time-limit a run answers within this many seconds.
constexpr double kDefaultTimeLimit = 60.0;

// Options that only act on the model or the solver's run, refused where
// there is none (--solver none or exact; --cuts default asks for nothing and
// passes), and those that only act on the layout search, refused with
// --no-search.
const char* const kModelOptions[] = {"--cuts",      "--symmetry",     "--stars",     "--triangles",
                                     "--cliques",   "--five-cycles",  "--neighbourhood", "--fill-grid",
                                     "--dialect",   "--save-solution"};
const char* const kSearchOptions[] = {"--seed", "--moves", "--threads"};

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

// A time limit is a finite number of seconds above 0, as strtod reads it,
// or 0 or "none" for no limit (read as 0).
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
        if (text == "none") text = "0";
        errno = 0;
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        if (!text.empty() && *end == '\0' && errno == 0 && std::isfinite(seconds) && seconds >= 0) return {};
        return "expected a number of seconds (0 or none for no limit), found '" + text + "'";
    },
    "SECONDS");

using Clock = std::chrono::steady_clock;

// Seconds left before the deadline, none without one.
std::optional<double> secondsLeft(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return std::nullopt;
    return std::chrono::duration<double>(*deadline - Clock::now()).count();
}

// A model larger than this is no model to write to a scratch directory.
constexpr double kLargestSensibleModelBytes = 1024.0 * 1024 * 1024 * 1024;

// The solver gets no less than this; with less left, it is not started.
constexpr double kLeastSolverSeconds = 0.05;
// How long past the deadline a solver may take to stop by itself.
constexpr std::chrono::milliseconds kSolverOverrun{1000};

void printSearchLine(const SearchOutcome& search) {
    if (quiet()) return;
    std::string verdict = search.provenOptimal ? "optimal: it meets the lower bound"
                                               : "lower bound " + numberText(search.lowerBound);
    std::fprintf(stderr, "gridlp: search: cost %s in %.2f s (%s)\n", numberText(search.cost).c_str(), search.seconds,
                 verdict.c_str());
    std::fflush(stderr);
}

// The search's layout, oriented into the one copy the model's symmetry rows
// keep, as start files for the solvers that take one. false (and the reason
// in *why) when it cannot be given.
bool writeStartFiles(const SearchOutcome& search, const std::vector<double>& weights, const GraphInput& input,
                     const gridlp_options& options, Solver solver, const ScratchDirectory& scratch,
                     SolverRequest& request, std::string* why) {
    const Layout& layout = search.layout;
    std::vector<int> cells = cellNumbers(layout);
    ModelStart start;
    start.columns = layout.columns;
    start.realNodes = input.n;
    start.modelCells.assign(static_cast<std::size_t>(options.fillGrid ? layout.rows * layout.columns : input.n), 0);
    gridlp_report report{};
    if (gridlp_orient_start(weights.data(), input.n, input.n, &options, cells.data(), start.modelCells.data(),
                            &report) != GRIDLP_OK) {
        *why = report.message;
        return false;
    }
    std::string error;
    if (solver == Solver::Highs) {
        request.highsStartFile = scratch.file("start.txt");
        if (writeTextFile(request.highsStartFile, highsStartText(start), &error)) return true;
    } else if (solver == Solver::Cbc) {
        request.cbcStartFile = scratch.file("start.sol");
        if (writeTextFile(request.cbcStartFile, cbcStartText(start, search.cost), &error)) return true;
    }
    *why = "cannot write the start file: " + error;
    request.highsStartFile.clear();
    request.cbcStartFile.clear();
    return false;
}

// The answer's text printed into memory, none when no memory stream can be
// had. A second signal ends the printing by an exception: the stream is
// closed and its text freed on that way out too.
std::optional<std::string> answerText(const SolveAnswer& answer, const GraphInput& input) {
    char* printed = nullptr;
    std::size_t printedSize = 0;
    std::FILE* memory = ::open_memstream(&printed, &printedSize);
    if (!memory) return std::nullopt;
    struct Release {
        std::FILE*& memory;
        char*& printed;
        ~Release() {
            if (memory) std::fclose(memory);
            std::free(printed);
        }
    } release{memory, printed};
    printAnswer(memory, answer, input);
    std::fclose(memory);
    memory = nullptr;
    return std::string(printed, printedSize);
}

// Prints the answer and writes the files asked for; the exit status. An SVG
// picture still being drawn at the deadline is finished cheaply.
int showAnswer(std::optional<SolveAnswer> answer, const SolverResult* solverRun, const GraphInput& input,
               const RunGrid& grid, const SolveValues& values,
               std::optional<std::chrono::steady_clock::time_point> deadline) {
    const bool interrupted = cancelRequested();
    if (interrupted)
        std::fprintf(stderr, "gridlp: interrupted by %s%s\n", interruptingSignalName(),
                     !solverRun                                    ? ""
                     : solverRun->stopCause == StopCause::Signal ? "; the solver was stopped"
                                                                   : " after the solver ended");
    if (!answer) {
        std::printf("no layout found\n%s\n",
                    solverRun ? statusLine(solverRun->solution, solverRun->solverName).c_str() : "status: no solution");
        return interrupted ? interruptedExitStatus() : kExitNoLayout;
    }
    answer->layout.pinned = grid.pinnedFlags(input.n);
    answer->facts.gridChosen = grid.chosen();
    // With the JSON on standard output, the text answer moves to standard error.
    if (values.json == "-") {
        printAnswer(stderr, *answer, input);
    } else {
        // Printed whole into memory first: stdio would go on writing to a
        // full pipe after a signal, the rest of the layout waiting there for
        // ever.
        if (const std::optional<std::string> text = answerText(*answer, input))
            writeStandardOutput(*text);
        else
            printAnswer(stdout, *answer, input);
    }
    PictureOptions drawing;
    drawing.wholeGrid = grid.chosen();
    // Past the deadline the rest of the SVG is drawn cheaply, and the
    // caption says so.
    drawing.deadline = deadline;
    bool written = writePictures(values.pictures, answer->layout, input, answer->facts.cost, drawing);
    if (!values.json.empty()) written = writeJsonFile(values.json, layoutJson(answer->layout, input, answer->facts)) && written;
    // A signal while the layout or the pictures were written counts too.
    if (!written) return cancelRequested() ? interruptedExitStatus() : kExitOutputFailure;
    return cancelRequested() ? interruptedExitStatus() : kExitSuccess;
}

// One run of solve: what its phases hand on to each other.
struct SolveRun {
    const SolveValues& values;
    Clock::time_point started = Clock::now();
    // --time-limit's seconds (none for 0): the searches' budgets are shares
    // of it. Without it the searches keep budgets of their own and the
    // default limit only bounds the run as a whole through deadline.
    std::optional<double> timeLimit;
    std::optional<Clock::time_point> deadline;
    // The whole limit's end: deadline is earlier by the pictures' share.
    std::optional<Clock::time_point> pictureDeadline;
    // --solver exact needs no model either: the search, then the exact search.
    bool searchAlone = values.solver == "none" || values.solver == "exact";
    bool runSearch = searchAlone || !values.noSearch;
    std::optional<Solver> solver = solverFromName(values.solver);
    GraphInput input;
    RunGrid grid;
    std::optional<SearchOutcome> search;
    SolverPart solverPart;

    // --time-limit given (0 and none too): the default limit then does not apply.
    bool timeLimitGiven = values.timeLimitOption && values.timeLimitOption->count() > 0;

    explicit SolveRun(const SolveValues& given) : values(given) {
        if (timeLimitGiven && values.timeLimit > 0.0) timeLimit = values.timeLimit;
        const double limit = timeLimitGiven ? values.timeLimit : kDefaultTimeLimit;
        // A limit the clock cannot reach from now is no deadline at all (half
        // its range, so that the solver's overrun added later cannot overflow
        // either, and over a century still); the solver then gets no limit.
        if (limit > 0.0 && limit < std::chrono::duration<double>(Clock::time_point::max() - started).count() / 2)
            deadline = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    }

    std::string graphName() const { return values.graph == "-" ? "<stdin>" : values.graph; }

    int answer(const SolverResult* run) {
        return showAnswer(chooseAnswer(input, search ? &*search : nullptr, solverPart), run, input, grid, values,
                          pictureDeadline);
    }

    // Once the graph's size is known: the searches, model and solver end
    // early enough for the pictures to be drawn within the limit.
    void keepTimeForPictures() {
        pictureDeadline = deadline;
        if (!deadline) return;
        const double limit = std::chrono::duration<double>(*deadline - started).count();
        const double reserve = pictureReserve(input.n, !values.pictures.svg.empty(), limit);
        if (reserve <= 0.0) return;
        if (timeLimit) *timeLimit -= reserve;
        *deadline -= std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(reserve));
    }

    // Once the solver cannot run, the search's layout stands in; without it,
    // the run ends with exitWithout. shortly: what the status line says of
    // the solver.
    int fallBack(const std::string& why, int exitWithout, const std::string& shortly) {
        if (!search) {
            std::fprintf(stderr, "gridlp: %s\n", why.c_str());
            return exitWithout;
        }
        std::fprintf(stderr, "gridlp: note: %s; the answer is the search's layout\n", why.c_str());
        solverPart.whyNotRun = shortly;
        return answer(nullptr);
    }

    int noTimeLeft(const std::string& why) { return fallBack(why, kExitNoLayout, "no time left for the solver"); }
};

// The exit status of a phase that ends the run, none when the run goes on.
using PhaseEnd = std::optional<int>;

int refused(int status, const std::string& message) {
    std::fprintf(stderr, "gridlp: %s\n", message.c_str());
    return status;
}

// Options that cannot go together, outputs that cannot be written, a solver
// that is not there: refused before any work.
PhaseEnd checkArguments(const SolveRun& run) {
    const SolveValues& values = run.values;
    const std::vector<std::pair<std::string, std::string>> outputs = {{"--svg", values.pictures.svg},
                                                                      {"--dot", values.pictures.dot},
                                                                      {"--json", values.json},
                                                                      {"--save-solution", values.saveSolution}};
    if (const std::string clash =
            sameOutputFile(outputs, {{"GRAPH", values.graph}, {"--fixed", values.grid.fixedFile}});
        !clash.empty())
        return refused(kExitBadInput, clash);
    if (run.searchAlone && values.noSearch)
        return refused(kExitBadInput, "--solver " + values.solver + " runs the search alone; it cannot go with --no-search");
    if (run.searchAlone && !values.saveSolution.empty())
        return refused(kExitBadInput,
                       "--solver " + values.solver + " writes no solver's solution to save; leave out --save-solution");
    for (const char* name : kModelOptions)
        if (run.searchAlone && values.command->get_option(name)->count() > 0 &&
            !(name == std::string("--cuts") && values.model.cuts == "default"))
            return refused(kExitBadInput, std::string(name) + " acts on the model, which --solver " + values.solver +
                                              " does not write; leave it out");
    for (const char* name : kSearchOptions)
        if (values.noSearch && values.command->get_option(name)->count() > 0)
            return refused(kExitBadInput, std::string(name) + " acts on the layout search, which --no-search leaves out");
    if (const std::string problem = unwritableOutput(outputs); !problem.empty())
        return refused(kExitOutputFailure, problem);
    if (run.solver && values.dialectOption && values.dialectOption->count() > 0 && values.model.dialect == "exact" &&
        needsPortableDialect(*run.solver))
        return refused(kExitBadInput,
                       values.solver + " cannot read the exact dialect; leave out --dialect or give --dialect portable");
    if (run.solver)
        if (const std::string missing = solverMissing(*run.solver); !missing.empty())
            return refused(kExitSolverFailure, missing);
    return std::nullopt;
}

PhaseEnd readInput(SolveRun& run) {
    try {
        GraphReadOptions reading = run.values.input;
        reading.deadline = run.deadline;
        run.input = readGraphInput(run.values.graph, reading);
        refuseOverflowingCost(run.input, run.values.input.scale, run.graphName());
        run.grid = makeRunGrid(gridRequest(run.values.grid), run.input, run.graphName());
    } catch (const InputInterrupted& error) {
        std::fprintf(stderr, "gridlp: %s by %s\n", error.what(), interruptingSignalName());
        return interruptedExitStatus();
    } catch (const InputOutOfTime& error) {
        std::fprintf(stderr, "gridlp: %s\n", error.what());
        std::printf("no layout found\nstatus: no solution (the time limit ran out while the graph was read)\n");
        return kExitNoLayout;
    } catch (const InputError& error) {
        return refused(kExitBadInput, error.what());
    }
    return std::nullopt;
}

// The layout search, then the exact search where it runs.
PhaseEnd searchLayouts(SolveRun& run) {
    if (!run.runSearch) return std::nullopt;
    const int n = run.input.n;
    SearchBudget budget = exactSearchRuns(run.values.solver, n) ? searchBudgetBeforeExact(run.timeLimit, n)
                                                                : searchBudget(run.timeLimit, run.searchAlone, n);
    if (run.values.moves > 0) {
        // A number of moves and no clock: the same seed gives the same layout.
        // A --time-limit above 0 given as well still stops the search.
        budget.effort = run.values.moves;
        if (!run.timeLimit) budget.seconds = 0.0;
    }
    SearchSettings settings;
    settings.seed = run.values.seed;
    settings.threads = run.values.threads;
    settings.progress = progressMode();
    settings.grid = &run.grid;
    try {
        run.search = searchLayout(run.input, budget, cancelFlag(), settings);
        printSearchLine(*run.search);
        runExactPhase(run.input, run.values.solver, run.deadline, cancelFlag(), *run.search, settings);
    } catch (const SearchError& error) {
        std::fprintf(stderr, "gridlp: the layout search failed: %s\n", error.what());
        if (run.searchAlone) return kExitBadInput;
    }
    return std::nullopt;
}

// What the solver needs: the model written into the scratch directory.
struct ModelFiles {
    std::vector<double> weights;
    gridlp_options options{};
    std::string path;
};

// The scratch directory is made once the model is known to be needed.
PhaseEnd writeModel(SolveRun& run, std::optional<ScratchDirectory>& scratchHolder, ModelFiles& model) {
    if (const std::optional<double> left = secondsLeft(run.deadline); left && *left < kLeastSolverSeconds)
        return run.noTimeLeft("the time limit was spent before the solver could start");
    try {
        model.weights = weightMatrix(run.input, run.values.model.fillGrid, run.graphName());
    } catch (const InputError& error) {
        return run.fallBack(error.what(), kExitBadInput, "no model: too large for memory");
    }
    if (const std::string note = roundedWeightsNote(run.input); !note.empty())
        std::fprintf(stderr, "gridlp: note: %s\n", note.c_str());
    const ScratchDirectory& scratch = scratchHolder.emplace(scratchParent());
    if (!scratch.ok()) return run.fallBack(scratch.error(), kExitOutputFailure, "no model: no temporary directory");
    model.options = toGridlpOptions(run.values.model);
    model.options.grid = run.grid.library();
    if (needsPortableDialect(*run.solver)) model.options.dialect = GRIDLP_DIALECT_PORTABLE;
    const int rows = run.grid.rows(), columns = run.grid.columns();
    if (*run.solver == Solver::Highs)
        if (const std::string problem = highsMemoryProblem(run.input.n, model.options.dialect, rows, columns);
            !problem.empty())
            return run.fallBack(problem, kExitSolverFailure, "no model: too large for HiGHS");
    // Past a terabyte no other directory will do: the advice is to go without a model.
    const bool beyondAnyDisk =
        modelBytesAtLeast(run.input.n, model.options.dialect, rows, columns) > kLargestSensibleModelBytes;
    if (const std::string problem =
            modelRoomProblem(run.input.n, model.options.dialect, scratch.parent(),
                             beyondAnyDisk ? "--solver none lays out graphs of this size without a model"
                                           : "set TMPDIR to a directory with more room",
                             rows, columns);
        !problem.empty())
        return run.fallBack(problem, kExitOutputFailure, "no model: no room for it");
    // The model is cut short where the solver would no longer have its least
    // time: a large one takes seconds to write.
    std::optional<Clock::time_point> writeDeadline;
    if (run.deadline)
        writeDeadline = *run.deadline - std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(kLeastSolverSeconds));
    gridlp_report report{};
    model.path = scratch.file("model.lp");
    int written = GRIDLP_OK;
    bool outOfTime = false;
    {
        DeadlineCancel cancel(writeDeadline);
        model.options.cancel = cancel.flag();
        written = gridlp_write_model(model.weights.data(), run.input.n, run.input.n, &model.options,
                                     model.path.c_str(), &report);
        outOfTime = written == GRIDLP_ERROR_INTERRUPTED && cancel.deadlinePassed();
    }
    model.options.cancel = cancelFlag();
    if (outOfTime) return run.noTimeLeft("the time limit ran out while the model was written");
    if (written == GRIDLP_ERROR_INTERRUPTED) {
        if (run.search) return run.answer(nullptr);
        std::fprintf(stderr, "gridlp: interrupted by %s before the solver started\n", interruptingSignalName());
        return interruptedExitStatus();
    }
    // A grid or pins the library refuses are the user's input.
    if (written == GRIDLP_ERROR_ARGUMENT) return refused(kExitBadInput, report.message);
    if (written != GRIDLP_OK) return run.fallBack(report.message, kExitOutputFailure, "the model could not be written");
    return std::nullopt;
}

// Runs the solver on the model, started from the search's layout, and
// answers with the better layout; keeps its solution file when asked.
int runModelSolver(SolveRun& run, const ScratchDirectory& scratch, const ModelFiles& model) {
    const Solver solver = *run.solver;
    SolverRequest request;
    request.solver = solver;
    request.modelPath = model.path;
    request.solutionPath = scratch.file("solution.txt");
    // The solver stops itself at its own limit; one that overruns it (still
    // reading its model, say) is stopped in steps a little later.
    if (run.deadline) request.stop.deadline = *run.deadline + kSolverOverrun;
    // GLPK takes no start: there the search's layout stands if it is better.
    if (run.search && solver != Solver::Glpk) {
        std::string why;
        if (!writeStartFiles(*run.search, model.weights, run.input, model.options, solver, scratch, request, &why))
            std::fprintf(stderr, "gridlp: note: the solver starts without the search's layout: %s\n", why.c_str());
    }
    if (const std::optional<double> left = secondsLeft(run.deadline)) {
        if (*left < kLeastSolverSeconds) return run.noTimeLeft("the time limit was spent before the solver could start");
        request.timeLimit = *left;
    }
    SolverResult result;
    try {
        result = runSolver(request, portableModelColumns(run.input, run.grid));
    } catch (const SolverError& error) {
        if (run.search) return run.fallBack(error.what(), kExitSolverFailure, "the solver gave no layout");
        std::fprintf(stderr, "gridlp: %s\n", error.what());
        if (cancelRequested()) {
            std::fprintf(stderr, "gridlp: interrupted by %s\n", interruptingSignalName());
            return interruptedExitStatus();
        }
        return kExitSolverFailure;
    } catch (const SolutionError& error) {
        if (run.search)
            return run.fallBack(std::string("cannot read the solver's solution: ") + error.what(), kExitSolverFailure,
                                "the solver gave no layout");
        std::fprintf(stderr, "gridlp: cannot read the solver's solution: %s\n", error.what());
        return cancelRequested() ? interruptedExitStatus() : kExitSolverFailure;
    }
    if (run.search && !result.startGiven && request.highsStartFile.size() + request.cbcStartFile.size() > 0)
        std::fprintf(stderr, "gridlp: note: %s takes no start file; it ran without the search's layout\n",
                     result.solverName.c_str());
    run.solverPart.result = &result;
    if (result.solution.hasLayout()) {
        try {
            run.solverPart.layout =
                layoutFromSolution(result.solution, run.input, run.grid.rows(), run.grid.columns());
        } catch (const LayoutError& error) {
            std::fprintf(stderr, "gridlp: %s's solution is no valid layout: %s\n", result.solverName.c_str(), error.what());
            if (!run.search) return kExitNoLayout;
        }
    }
    // The layout and the pictures come first: a solution file that cannot be
    // kept is no reason to throw them away.
    const int shown = run.answer(&result);
    if (!run.values.saveSolution.empty() && !copyFile(request.solutionPath, run.values.saveSolution))
        return kExitOutputFailure;
    return shown;
}

// The phases in order: arguments, graph, searches, model, solver, answer.
int runSolve(const SolveValues& values) {
    setQuiet(values.quiet);
    SolveRun run(values);
    if (const PhaseEnd end = checkArguments(run)) return *end;
    setFirstSignalNotice("gridlp: stopping\u2026 (a second signal stops at once)\n");
    if (const PhaseEnd end = readInput(run)) return *end;
    run.keepTimeForPictures();
    // Every run clears what killed runs left, whether it needs a model or not.
    removeAbandonedScratch(scratchParent());
    if (const PhaseEnd end = searchLayouts(run)) return *end;
    // Without a solution file to save, a layout proven optimal needs no solver.
    const bool proven = run.search && run.search->provenOptimal && values.saveSolution.empty();
    if (run.searchAlone || cancelRequested() || proven) return run.answer(nullptr);
    std::optional<ScratchDirectory> scratch;
    ModelFiles model;
    if (const PhaseEnd end = writeModel(run, scratch, model)) return *end;
    return runModelSolver(run, *scratch, model);
}

}  // namespace

void addSolveCommand(CLI::App& app) {
    auto values = std::make_shared<SolveValues>();
    CLI::App* solve = app.add_subcommand("solve", "Lay a graph out: the layout search, then a solver on the model started from its layout");
    solve->add_option("GRAPH", values->graph, "Graph file: weight matrix, edge list, DOT, GraphML, GML, GEXF, Pajek or QAPLIB; - for standard input")
        ->required();
    solve->add_option("--solver", values->solver,
                      "MIP solver: highs (the default), cbc or glpk, after the library's exact search on graphs of up to 16 "
                      "nodes; exact for the layout search and the exact search alone (no model); none for the layout "
                      "search alone (no model, any size)")
        ->check(CLI::IsMember({"highs", "cbc", "glpk", "exact", "none"}))
        ->default_str("highs");
    solve->add_flag("--no-search", values->noSearch,
                    "Leave out the layout search that runs first and starts the solver from its layout");
    values->timeLimitOption =
        solve->add_option("--time-limit", values->timeLimit,
                          "Answer within this many seconds: search, model, solver and pictures together; 0 or none: no limit")
            ->transform(kSeconds)
            ->option_text("SECONDS=60");
    solve->add_option("--seed", values->seed, "Seed of the layout search's random moves")->option_text("N=1");
    solve->add_option("--threads", values->threads,
                      "Parallel runs of the layout search and threads of the exact search; 0: one per core")
        ->check(CLI::Range(0, 1024))
        ->option_text("N=0");
    solve->add_option("--moves", values->moves,
                      "Moves of each layout search run; without --time-limit the search then has no clock, and the "
                      "same seed and --threads give the same layout (the 60 s limit still bounds what follows)")
        ->check(CLI::Range(1LL, 1000000000000000LL))
        ->option_text("N");
    solve->add_flag("--quiet", values->quiet, "No progress lines on standard error (errors and notes stay)");
    solve->add_option("--svg", values->pictures.svg, "Draw the layout as an SVG picture into this file");
    solve->add_option("--dot", values->pictures.dot, "Write the graph in DOT with every node pinned at its cell");
    solve->add_option("--json", values->json,
                      "Write the layout as JSON (name, row, column of every node; cost, bound, gap, status) to this file; - for standard output");
    solve->add_option("--save-solution", values->saveSolution, "Keep the solver's solution file under this name");
    addGraphInputOptions(solve, values->input);
    addModelOptions(solve, values->model);
    addGridOptions(solve, values->grid);
    CLI::Option* dialect = solve->get_option("--dialect");
    dialect->description("Model text handed to the solver; by default the one it reads: exact for HiGHS, portable for CBC and GLPK");
    dialect->default_str("");
    values->dialectOption = dialect;
    values->command = solve;
    solve->footer(
        "Time: without --time-limit the answer comes within 60 s (the searches keep their own budgets and the\n"
        "solver gets what is left); --time-limit 0 or none sets no limit. The limit covers the SVG picture too.\n"
        "With --moves and no --time-limit the layout search has no clock: the same --seed and --threads give the\n"
        "same layout.\n\n"
        "Options that do nothing: --cuts, the cut family switches, --fill-grid, --dialect and --save-solution act\n"
        "on the model and are refused (exit 2) with --solver none or exact, which write none; --seed, --threads\n"
        "and --moves act on the layout search and are refused with --no-search.\n\n"
        "Grid: --grid RxC (or N) lays the graph out on R rows and C columns; --fixed FILE pins nodes to cells\n"
        "('name row column' lines, from 0). A QAPLIB file (.dat, or --format qaplib) brings its own grid.");
    solve->callback([values] { setExitStatus(runSolve(*values)); });
}

}  // namespace gridlp::cli
