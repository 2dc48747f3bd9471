// The layout search and lower bound as C calls: arguments checked, every
// failure returned as a code with a message.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "entry/progress_callback.h"
#include "entry/search_arguments.h"
#include "graph/graph.h"
#include "gridlp/layout_search.h"
#include "search/cell_occupancy.h"
#include "search/lower_bound.h"
#include "search/search_driver.h"
#include "search/search_progress_reporter.h"
#include "search/sparse_graph.h"

namespace {

using namespace gridlp::entry;
using gridlp::GridShape;
using gridlp::search::Clock;
using gridlp::search::SparseGraph;

// gridlp_layout_lower_bound_edges has no time limit of its own: its slower
// bounds stop after this many seconds (layout_search.h).
constexpr int kLowerBoundSeconds = 10;

// Divides by 1024 until the number is below 1024, so 1536 bytes become 1.5 KiB.
std::string bytesText(double bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    int unit = 0;
    // The index stops at 6, the last unit, so a huge estimate prints as a large number of EiB
    // instead of reading past the table.
    while (bytes >= 1024.0 && unit < 6) {
        bytes /= 1024.0;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", bytes, units[unit]);
    return text;
}

// Returns 0 when the system does not tell either figure, which checkStorage takes as no known
// limit. The product is formed in doubles, so it cannot overflow a long.
double physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize) : 0.0;
}

// Refuses, before allocating, a graph whose working storage exceeds the
// machine's memory: the edges twice (neighbour and weight) plus the sorting
// copy, and per run the node of every cell (a table of the taken cells on a
// grid much larger than the graph) and a layout of every node.
int checkStorage(int nodeCount, double edgeEntries, GridShape grid, int runs, gridlp_search_report* report) {
    const double cellBytes = gridlp::search::CellOccupancy::bytesFor(grid.cellCount(), nodeCount);
    // With 1,000 nodes and 10,000 edges the edges take 160,000 + 240,000 bytes and the nodes
    // 64,000; each run adds 32,000 and twice its cell bytes. Doubles keep the estimate from
    // overflowing for counts near the integer limits.
    const double bytes = edgeEntries * 16.0 + edgeEntries * 2.0 * 12.0 + nodeCount * 64.0 +
                         static_cast<double>(runs) * (cellBytes * 2.0 + nodeCount * 32.0);
    const double memory = physicalMemoryBytes();
    if (memory > 0.0 && bytes > memory)
        return failure(report, GRIDLP_ERROR_MEMORY,
                       "the search of " + std::to_string(nodeCount) + " nodes needs " + bytesText(bytes) +
                           " of working storage, more than the " + bytesText(memory) + " of memory");
    return GRIDLP_OK;
}

// Adds the one rule that only a search needs, a budget to stop it. The shared checks come first
// because they refuse null options, which the next test reads.
int checkOptions(const gridlp_search_options* options, int* cells, int nodeCount, gridlp_search_report* report) {
    if (int status = checkOptionValues(options, cells, nodeCount, report)) return status;
    if (options->timeLimit == 0.0 && options->effort == 0)
        return failure(report, GRIDLP_ERROR_ARGUMENT, "no budget: give a time limit above 0 or an effort above 0");
    return GRIDLP_OK;
}

// A positive request is taken as it is. For 0 the machine's core count is used, or 1 when the
// library reports 0 because it cannot tell.
int runCount(int threads) {
    if (threads > 0) return threads;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? static_cast<int>(cores) : 1;
}

// A name longer than the report's field is cut and still terminated.
void copyMethod(const char* method, gridlp_search_report* report) {
    if (report) std::snprintf(report->boundMethod, sizeof report->boundMethod, "%s", method);
}

// Packs the checked arguments into one request, runs it and copies the outcome out. The caller's
// cells are written only after searchLayout returns, so an exception from it leaves them as they
// were. The arguments are not checked again here, so every new caller has to run the same checks
// first.
int search(const SparseGraph& graph, const gridlp_search_options& options, GridShape grid,
           const std::vector<int>& pinnedCell, int* cells,
           Clock::time_point start, gridlp_search_report* report) {
    gridlp::search::SearchRequest request;
    request.grid = grid;
    request.pinnedCell = pinnedCell;
    request.effort = options.effort;
    request.timeLimit = options.timeLimit;
    request.seed = options.seed;
    request.threads = runCount(options.threads);
    request.startCells = options.startCells;
    request.cancel = options.cancel;
    request.start = start;
    gridlp::search::SearchProgress progress;
    // Declared after progress and so destroyed before it: the counters the reporter was given
    // outlive it.
    gridlp::search::SearchProgressReporter reporter(progress, start, progressCallback(options));
    // The search gets the counters only when there is a callback to tell about them.
    if (options.progress) request.progress = &progress;
    const gridlp::search::SearchOutcome outcome = gridlp::search::searchLayout(graph, request);
    // The final snapshot starts from the reporter's own, then takes cost, bound and moves from the
    // outcome, so that the last figures handed to the reporter agree with those in the report.
    gridlp::search::ProgressSnapshot last = reporter.snapshot();
    last.bestCost = outcome.cost;
    last.lowerBound = outcome.lowerBound;
    last.moves = outcome.moves;
    reporter.finish(last);
    std::copy(outcome.cells.begin(), outcome.cells.end(), cells);
    if (report) {
        report->cost = outcome.cost;
        report->lowerBound = outcome.lowerBound;
        copyMethod(outcome.boundMethod, report);
        report->gridSide = reportedSide(grid);
        // Decided from cost and bound alone, whatever ended the search: a run that stopped on time
        // can still be proven optimal.
        report->provenOptimal = gridlp::search::meetsBound(outcome.cost, outcome.lowerBound);
        // An end that is none of time, effort or bound is reported as a cancel.
        report->stopReason = outcome.end == gridlp::search::SearchEnd::Time     ? GRIDLP_SEARCH_STOP_TIME
                             : outcome.end == gridlp::search::SearchEnd::Effort ? GRIDLP_SEARCH_STOP_EFFORT
                             : outcome.end == gridlp::search::SearchEnd::Bound  ? GRIDLP_SEARCH_STOP_BOUND
                                                                                 : GRIDLP_SEARCH_STOP_CANCEL;
        report->moves = outcome.moves;
        // Counted from the entry of the C call, so checking the arguments and building the graph
        // are included.
        report->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return GRIDLP_OK;
}

// The bound of every layout on the grid, which the two C calls share.
int lowerBound(int nodeCount, long long edgeCount, const int* edgeFrom, const int* edgeTo, const double* edgeWeight,
               GridShape grid, double* bound, gridlp_search_report* report) {
    // A bound makes no search runs, so 0 runs leaves only the edge and node parts of the estimate.
    if (int status = checkStorage(nodeCount, static_cast<double>(edgeCount), grid, 0, report)) return status;
    return guarded(report, [&] {
        const SparseGraph graph = gridlp::search::graphFromEdges(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight);
        // Needs the total weight and so follows the build, but it has to precede the bounds, which
        // sum and multiply the weights.
        if (int status = checkCostRange(graph, grid, report)) return status;
        gridlp::search::BoundLimits limits;
        // Taken after the graph is built, so the ten seconds go to the bounds and not to reading
        // the edges.
        limits.deadline = Clock::now() + std::chrono::seconds(kLowerBoundSeconds);
        const gridlp::search::LayoutBound found = gridlp::search::layoutLowerBound(graph, grid, limits);
        *bound = found.value;
        if (report) {
            report->lowerBound = found.value;
            copyMethod(found.method, report);
            report->gridSide = reportedSide(grid);
        }
        // The cast keeps the lambda's deduced return type int, like the statuses returned above.
        return static_cast<int>(GRIDLP_OK);
    });
}

}  // namespace

extern "C" {

// The defaults pass checkOptions as they stand: effort 0 is accepted because the time limit of one
// second is a budget. A caller who sets the time limit to 0 has to give an effort. Threads 0 means
// one per core, and grid side 0 derives the grid from the node count.
void gridlp_default_search_options(gridlp_search_options* options) {
    if (!options) return;
    options->timeLimit = 1.0;
    options->effort = 0;
    options->seed = 1;
    options->threads = 0;
    options->gridSide = 0;
    options->startCells = nullptr;
    options->cancel = nullptr;
    options->grid = nullptr;
    options->progress = nullptr;
    options->progressContext = nullptr;
}

// Checks what costs little first, then the storage, and only then reads the matrix. Each step
// relies on the one before: the options must be known to exist before the grid is taken from them,
// and the grid must be settled before the storage can be estimated or a start checked.
int gridlp_search_layout(const double* weights, int rowStride, int nodeCount, const gridlp_search_options* options,
                         int* cells, gridlp_search_report* report) {
    const Clock::time_point start = Clock::now();
    clearReport(report);
    if (int status = checkOptions(options, cells, nodeCount, report)) return status;
    if (nodeCount > 0 && !weights) return failure(report, GRIDLP_ERROR_ARGUMENT, "no weight matrix given");
    if (nodeCount > 0 && rowStride < nodeCount)
        return failure(report, GRIDLP_ERROR_ARGUMENT, "the row stride is smaller than the node count");
    GridShape grid;
    std::vector<int> pinnedCell;
    if (int status = resolveSearchGrid(*options, nodeCount, grid, pinnedCell, report)) return status;
    // A matrix can hold an edge for every pair, so the estimate assumes all of them: 1,000 nodes
    // give 499,500. Computed in doubles, because the product of two large counts would overflow an
    // int.
    const double pairs = static_cast<double>(nodeCount) * (nodeCount - 1.0) / 2.0;
    if (int status = checkStorage(nodeCount, pairs, grid, runCount(options->threads), report)) return status;
    return guarded(report, [&] {
        // Fills a table of the taken cells, so it waits until the storage check has passed.
        if (int status = checkStart(options->startCells, nodeCount, grid, report)) return status;
        // Reads the start by node and has no range checks of its own, hence after checkStart.
        if (int status = checkStartKeepsPins(options->startCells, pinnedCell, report)) return status;
        const SparseGraph graph = gridlp::search::graphFromMatrix(weights, rowStride, nodeCount);
        if (int status = checkCostRange(graph, grid, report)) return status;
        return search(graph, *options, grid, pinnedCell, cells, start, report);
    });
}

// Follows the same path as the matrix call, but the storage estimate uses the edge count given
// instead of every pair, so a large sparse graph is not refused for edges it does not have.
int gridlp_search_layout_edges(int nodeCount, long long edgeCount, const int* edgeFrom, const int* edgeTo,
                               const double* edgeWeight, const gridlp_search_options* options, int* cells,
                               gridlp_search_report* report) {
    const Clock::time_point start = Clock::now();
    clearReport(report);
    if (int status = checkOptions(options, cells, nodeCount, report)) return status;
    if (int status = checkEdges(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight, report)) return status;
    GridShape grid;
    std::vector<int> pinnedCell;
    if (int status = resolveSearchGrid(*options, nodeCount, grid, pinnedCell, report)) return status;
    if (int status = checkStorage(nodeCount, static_cast<double>(edgeCount), grid, runCount(options->threads), report))
        return status;
    return guarded(report, [&] {
        if (int status = checkStart(options->startCells, nodeCount, grid, report)) return status;
        if (int status = checkStartKeepsPins(options->startCells, pinnedCell, report)) return status;
        const SparseGraph graph = gridlp::search::graphFromEdges(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight);
        if (int status = checkCostRange(graph, grid, report)) return status;
        return search(graph, *options, grid, pinnedCell, cells, start, report);
    });
}

// Bounds the layouts on a square grid; a side of 0 takes the one derived from the node count.
// Unlike the report, the place for the bound is required.
int gridlp_layout_lower_bound_edges(int nodeCount, long long edgeCount, const int* edgeFrom, const int* edgeTo,
                                    const double* edgeWeight, int gridSide, double* bound,
                                    gridlp_search_report* report) {
    clearReport(report);
    if (!bound) return failure(report, GRIDLP_ERROR_ARGUMENT, "no place given for the bound");
    if (int status = checkEdges(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight, report)) return status;
    GridShape grid;
    if (int status = resolveGrid(gridSide, nodeCount, grid, report)) return status;
    return lowerBound(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight, grid, bound, report);
}

// Takes a full grid instead of a side, and resolves it by the rules of a search, so that a shape
// is accepted here just when a search would accept it.
int gridlp_layout_lower_bound_grid_edges(int nodeCount, long long edgeCount, const int* edgeFrom, const int* edgeTo,
                                         const double* edgeWeight, const gridlp_grid* shape, double* bound,
                                         gridlp_search_report* report) {
    clearReport(report);
    if (!bound) return failure(report, GRIDLP_ERROR_ARGUMENT, "no place given for the bound");
    if (nodeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the node count is negative");
    if (int status = checkEdges(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight, report)) return status;
    // Only the grid and the grid side are read from these options. The default side of 0 matters,
    // as any other value would have to agree with the shape. A null shape leaves the square
    // derived from the node count.
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.grid = shape;
    GridShape grid;
    std::vector<int> pinnedCell;  // checked, then left out: the bound holds without them
    if (int status = resolveSearchGrid(options, nodeCount, grid, pinnedCell, report)) return status;
    return lowerBound(nodeCount, edgeCount, edgeFrom, edgeTo, edgeWeight, grid, bound, report);
}

}  // extern "C"
