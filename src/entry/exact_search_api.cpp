// The exact layout search as a C call: the layout search's arguments and
// report, with the branch and bound's proof or its bound at a stop.
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "entry/progress_callback.h"
#include "entry/search_arguments.h"
#include "gridlp/layout_search.h"
#include "search/exact_search.h"
#include "search/grid_layout.h"
#include "search/lower_bound.h"
#include "search/search_driver.h"
#include "search/search_progress_reporter.h"
#include "search/sparse_graph.h"

namespace {

using namespace gridlp::entry;
using gridlp::GridShape;
using gridlp::search::Clock;
using gridlp::search::SparseGraph;

// Past this size one node of the tree (an assignment of n nodes to the
// cells) costs more than a search could ever make up.
constexpr int kLargestExactNodes = 1000;
// Without a start, the layout search finds the first layout to beat: with
// these moves per run and pair of nodes, within this share of the time limit.
constexpr long long kMovesPerPair = 2000;
// This floor decides below 10 nodes: at n = 9, 2000 * 81 = 162000 moves are raised to 200000,
// while at n = 10 both values are 200000.
constexpr long long kLeastMoves = 200000;
// Multiplies the caller's limit, so a limit of 60 gives the first search 6, and a limit of 0 stays
// 0.
constexpr double kShareForFirstLayout = 0.1;
constexpr int kMostFirstLayoutRuns = 4;

// A positive thread count is taken as given, even above kMostFirstLayoutRuns; the cap holds only
// for the automatic choice. hardware_concurrency may return 0 when the count is unknown, which the
// clamp turns into 1, while 16 cores give 4.
int firstLayoutRuns(int threads) {
    if (threads > 0) return threads;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, kMostFirstLayoutRuns);
}

// Gets a layout to beat and a known lower bound, either from the caller's start or from a short
// layout search, hands both to the branch and bound, then copies its outcome to cells and, if
// present, the report. The arguments are not checked here: gridlp_exact_search_edges must have
// done so.
int exactSearch(const SparseGraph& graph, const gridlp_search_options& options, GridShape grid,
           const std::vector<int>& pinnedCell, int* cells,
                Clock::time_point start, gridlp_search_report* report) {
    const char* knownMethod = "";
    gridlp::search::ExactRequest request;
    request.grid = grid;
    request.pinnedCell = pinnedCell;
    request.timeLimit = options.timeLimit;
    request.cancel = options.cancel;
    request.start = start;
    request.threads = options.threads;
    // Declared before the reporter that is built on it, because locals are destroyed in reverse
    // order and progress must outlive the reporter.
    gridlp::search::SearchProgress progress;
    gridlp::search::SearchProgressReporter reporter(progress, start, progressCallback(options));
    if (options.progress) request.progress = &progress;
    if (options.startCells) {
        request.incumbent.assign(options.startCells, options.startCells + graph.nodeCount);
        // The bound gets the share of the time limit the layout search gives it.
        gridlp::search::SearchRequest bounding;
        bounding.timeLimit = options.timeLimit;
        bounding.cancel = options.cancel;
        bounding.start = start;
        const gridlp::search::LayoutBound known =
            gridlp::search::layoutLowerBound(graph, grid, gridlp::search::searchBoundLimits(bounding));
        request.knownBound = known.value;
        knownMethod = known.method;
        // No layout search runs on this path, so the start's cost and bound are entered by hand;
        // otherwise progress would lack them when the exact phase begins.
        progress.offerCost(gridlp::search::layoutCost(graph, grid, request.incumbent));
        progress.setBound(known.value);
    } else {
        gridlp::search::SearchRequest first;
        first.grid = grid;
        first.pinnedCell = pinnedCell;
        const long long n = graph.nodeCount;
        // n is a long long, so the product is formed in 64 bits: 1000 nodes give 2000 * 1000 *
        // 1000 = 2000000000 moves.
        first.effort = std::max(kLeastMoves, kMovesPerPair * n * n);
        first.timeLimit = options.timeLimit * kShareForFirstLayout;
        first.seed = options.seed;
        first.threads = firstLayoutRuns(options.threads);
        first.cancel = options.cancel;
        // Both searches receive the start of the whole call, so the exact search is not given a
        // fresh clock after this one.
        first.start = start;
        first.progress = request.progress;
        gridlp::search::SearchOutcome found = gridlp::search::searchLayout(graph, first);
        request.incumbent = std::move(found.cells);
        request.knownBound = found.lowerBound;
        // Only a pointer is kept, and it is read after found has gone out of scope, so boundMethod
        // must point to text that outlives the outcome.
        knownMethod = found.boundMethod;
    }
    progress.setPhase(gridlp::search::SearchProgress::Exact);
    const gridlp::search::ExactOutcome outcome = gridlp::search::exactSearch(graph, request);
    // The last snapshot is overwritten with the outcome's figures before finish, so that the
    // closing progress report agrees with the values returned to the caller.
    gridlp::search::ProgressSnapshot last = reporter.snapshot();
    last.bestCost = outcome.cost;
    last.lowerBound = outcome.lowerBound;
    last.moves = outcome.nodes;
    reporter.finish(last);
    std::copy(outcome.cells.begin(), outcome.cells.end(), cells);
    if (report) {
        report->cost = outcome.cost;
        report->lowerBound = outcome.lowerBound;
        report->gridSide = reportedSide(grid);
        report->provenOptimal = outcome.end == gridlp::search::ExactEnd::Proven;
        // Any end other than Proven or Time is reported as a cancel, so a new ExactEnd value needs
        // its own case here.
        report->stopReason = outcome.end == gridlp::search::ExactEnd::Proven ? GRIDLP_SEARCH_STOP_BOUND
                             : outcome.end == gridlp::search::ExactEnd::Time ? GRIDLP_SEARCH_STOP_TIME
                                                                             : GRIDLP_SEARCH_STOP_CANCEL;
        report->moves = outcome.nodes;
        report->seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // sizeof gives the capacity only while boundMethod is an array member; snprintf then cuts
        // longer text and still terminates it. Without a tree bound, the credit goes to the method
        // that supplied knownBound.
        std::snprintf(report->boundMethod, sizeof report->boundMethod, "%s",
                      outcome.treeBound ? "exact search" : knownMethod);
    }
    // A stop by time or cancel also returns GRIDLP_OK; callers tell it from a proof by
    // provenOptimal and stopReason.
    return GRIDLP_OK;
}

}  // namespace

extern "C" {

// The clock is read first, so checking time counts in the reported seconds. Each check returns a
// nonzero status to end the call, and later steps rely on earlier ones: the grid must be resolved
// before the start and pins can be compared with it.
int gridlp_exact_search_edges(int nodeCount, long long edgeCount, const int* edgeFrom, const int* edgeTo,
                              const double* edgeWeight, const gridlp_search_options* options, int* cells,
                              gridlp_search_report* report) {
    const Clock::time_point start = Clock::now();
    clearReport(report);
    if (int status = checkOptionValues(options, cells, nodeCount, report)) return status;
    if (int status = checkEdges(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight, report)) return status;
    if (nodeCount > kLargestExactNodes)
        return failure(report, GRIDLP_ERROR_ARGUMENT,
                       "the exact search takes at most " + std::to_string(kLargestExactNodes) + " nodes, not " +
                           std::to_string(nodeCount));
    GridShape grid;
    std::vector<int> pinnedCell;
    if (int status = resolveSearchGrid(*options, nodeCount, grid, pinnedCell, report)) return status;
    return guarded(report, [&] {
        if (int status = checkStart(options->startCells, nodeCount, grid, report)) return status;
        if (int status = checkStartKeepsPins(options->startCells, pinnedCell, report)) return status;
        const SparseGraph graph = gridlp::search::graphFromEdges(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight);
        // Needs both the finished graph and the resolved grid, hence its place as the last check
        // before the search.
        if (int status = checkCostRange(graph, grid, report)) return status;
        return exactSearch(graph, *options, grid, pinnedCell, cells, start, report);
    });
}

}  // extern "C"
