#include "solving/exact_phase.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/number_text.h"
#include "gridlp/layout_search.h"

namespace gridlp::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Up to this size the exact search proves most graphs within seconds (with
// a thread per core on 15 cores: Petersen's graph in 0.02 s, Heawood's in
// 4 s, random graphs of 14 and 16 nodes, p 0.3, in 0.1 s and 2.5 s), where
// the MIP solvers stay at a weak bound; past it the solver has the time
// instead (random graphs of 17 to 20 nodes on the 6 x 6 grid stay unproven
// after 20 s, their bounds 25-30 % below the best layouts).
constexpr int kLargestExactBeforeSolver = 16;
// Before a solver, the exact search's share of the time left; the solver's
// bound then starts from the exact search's.
constexpr double kShareBeforeSolver = 0.5;
// Without a time limit: how long the exact search may try before a solver,
// and alone.
constexpr double kDefaultSecondsBeforeSolver = 30.0;
constexpr double kDefaultSecondsAlone = 300.0;

constexpr double kSearchShareBeforeExact = 0.1;
constexpr double kDefaultSearchSecondsBeforeExact = 5.0;

}  // namespace

SearchBudget searchBudgetBeforeExact(std::optional<double> timeLimit, int nodeCount) {
    SearchBudget budget;
    budget.effort = searchMoves(nodeCount);
    budget.seconds = timeLimit ? searchSeconds(*timeLimit * kSearchShareBeforeExact) : kDefaultSearchSecondsBeforeExact;
    return budget;
}

bool exactSearchRuns(const std::string& solver, int nodeCount) {
    if (solver == "exact") return true;
    return solver != "none" && nodeCount <= kLargestExactBeforeSolver;
}

void runExactPhase(const GraphInput& graph, const std::string& solver, std::optional<Clock::time_point> deadline,
                   const volatile int* cancel, SearchOutcome& search, const SearchSettings& settings) {
    if (!exactSearchRuns(solver, graph.n)) return;
    const bool alone = solver == "exact";
    double seconds = alone ? kDefaultSecondsAlone : kDefaultSecondsBeforeSolver;
    if (deadline) {
        const double left = std::chrono::duration<double>(*deadline - Clock::now()).count();
        if (left <= 0.0) return;
        seconds = alone ? left : left * kShareBeforeSolver;
    }
    const EdgeArrays edges = edgeArrays(graph);
    const std::vector<int> start = cellNumbers(search.layout);
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.timeLimit = searchSeconds(seconds);
    // The search's grid: the run's, else the square the search reported.
    options.grid = settings.grid ? settings.grid->library() : nullptr;
    if (!options.grid) options.gridSide = search.layout.columns;
    options.startCells = start.data();
    options.cancel = cancel;
    options.seed = settings.seed;
    options.threads = settings.threads;
    std::vector<int> cells(static_cast<std::size_t>(graph.n));
    gridlp_search_report report{};
    int status = GRIDLP_OK;
    {
        ProgressLine line("exact search", settings.progress);
        if (settings.progress != ProgressMode::Off) {
            options.progress = showSearchProgress;
            options.progressContext = &line;
        }
        status = gridlp_exact_search_edges(graph.n, edges.count(), edges.from.data(), edges.to.data(),
                                           edges.weight.data(), &options, cells.data(), &report);
    }
    if (status != GRIDLP_OK) throw SearchError(report.message);

    Layout layout = layoutOfCells(cells, search.layout.rows, search.layout.columns);
    const double cost = layoutCost(layout, graph);
    if (cost < search.cost) {
        search.layout = std::move(layout);
        search.cost = cost;
    }
    if (report.lowerBound > search.lowerBound) {
        search.lowerBound = report.lowerBound;
        search.boundMethod = report.boundMethod;
    }
    // Proven by the tree alone: the search was exhaustive, not a bound met
    // within a tolerance.
    if (report.provenOptimal) {
        search.provenOptimal = true;
        search.boundMethod = "exact search";
    }
    search.seconds += report.seconds;
    const std::string verdict =
        report.provenOptimal ? "proven optimal" : "stopped, lower bound " + numberText(report.lowerBound);
    if (quiet()) return;
    std::fprintf(stderr, "gridlp: exact search: cost %s in %.2f s, %lld nodes (%s)\n", numberText(cost).c_str(),
                 report.seconds, report.moves, verdict.c_str());
    std::fflush(stderr);
}

}  // namespace gridlp::cli
