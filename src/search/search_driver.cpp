#include "search/search_driver.h"

#include <algorithm>
#include <exception>
#include <new>
#include <limits>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>

#include "search/cell_occupancy.h"
#include "search/grid_layout.h"
#include "search/grid_snapping.h"
#include "search/lower_bound.h"
#include "search/pinned_nodes.h"
#include "search/random_source.h"
#include "search/laplacian_embedding.h"
#include "search/tabu_search.h"

namespace gridlp::search {

namespace {

// Graphs this small are laid out as well from random starts; the global
// picture pays on larger sparse graphs.
constexpr int kLeastNodesForGlobalStart = 10;
// From this size on annealing from a random layout never catches up with
// the global picture: every run starts from it.
constexpr int kAllRunsFromGlobalStart = 1000;
// Shares of the time limit by whose end the stages before the annealing
// must be done, one after the other: the lower bound, the embedding, and
// the snapping. The annealing keeps at least the last two fifths.
constexpr double kBoundShare = 0.25;
constexpr double kEmbeddingShare = 0.4;
constexpr double kSnappingShare = 0.6;

std::uint64_t runSeed(unsigned long long seed, int run) {
    return static_cast<std::uint64_t>(seed) ^ (static_cast<std::uint64_t>(run) + 1) * 0xd1b54a32d192ed03ULL;
}

std::vector<int> randomLayout(int nodeCount, GridShape grid, std::uint64_t seed) {
    RandomSource random(seed);
    const long long cellCount = grid.cellCount();
    if (CellOccupancy::sparseFor(cellCount, nodeCount)) {
        // Most cells are free: draw again on a taken one, with no list of
        // every cell.
        CellOccupancy taken(cellCount, nodeCount);
        std::vector<int> cells(static_cast<std::size_t>(nodeCount));
        for (int node = 0; node < nodeCount; ++node) {
            int cell;
            do cell = random.below(static_cast<int>(cellCount));
            while (taken.nodeAt(cell) != kEmptyCell);
            taken.set(cell, node);
            cells[node] = cell;
        }
        return cells;
    }
    std::vector<int> cells(static_cast<std::size_t>(cellCount));
    std::iota(cells.begin(), cells.end(), 0);
    for (int k = 0; k < nodeCount; ++k) std::swap(cells[k], cells[k + random.below(static_cast<int>(cells.size()) - k)]);
    cells.resize(static_cast<std::size_t>(nodeCount));
    return cells;
}

// A component whose embedding the limits stopped gets no points: the
// snapping lays it out in breadth-first order instead.
std::vector<int> globalLayout(const SparseGraph& graph, GridShape grid, const StageLimits& embeddingLimits,
                              const SnapEffort& effort) {
    const std::vector<std::vector<int>> components = connectedComponents(graph);
    const std::vector<int> position = positionsInComponents(graph.nodeCount, components);
    std::vector<std::vector<Point>> points(components.size());
    for (std::size_t index = 0; index < components.size(); ++index) {
        std::optional<std::vector<Point>> embedded =
            spectralEmbedding(graph, components[index], position, embeddingLimits);
        if (embedded) points[index] = std::move(*embedded);
    }
    return snappedLayout(graph, grid, components, points, effort);
}

Clock::time_point shareOfLimit(const SearchRequest& request, double share) {
    return request.start +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(request.timeLimit * share));
}

// Tabu steps descend from a random layout within a few sweeps: the global
// picture would only take their time.
TabuRequest tabuRequestFor(const SparseGraph& graph, const SearchRequest& request) {
    TabuRequest tabu;
    tabu.grid = request.grid;
    if (request.startCells) {
        tabu.start.assign(request.startCells, request.startCells + graph.nodeCount);
    } else {
        tabu.start = randomLayout(graph.nodeCount, request.grid, runSeed(request.seed, 0) ^ 0x5eedULL);
        putPinsInPlace(tabu.start, request.pinnedCell, request.grid);
    }
    if (anyPinned(request.pinnedCell)) {
        tabu.fixed.resize(static_cast<std::size_t>(graph.nodeCount));
        for (int node = 0; node < graph.nodeCount; ++node) tabu.fixed[node] = request.pinnedCell[node] != kEmptyCell;
    }
    tabu.runs = std::max(1, request.threads);
    tabu.seed = request.seed;
    return tabu;
}

// The best run's layout, and why the search ended.
void keepWinner(const SparseGraph& graph, GridShape grid, std::vector<RunResult>& results, int started, int boundMetBy,
                SearchOutcome& outcome) {
    int best = 0;
    bool timed = false, cancelled = false;
    for (int run = 0; run < started; ++run) {
        outcome.moves += results[run].moves;
        if (results[run].cost < results[best].cost) best = run;
        timed |= results[run].end == RunEnd::Time;
        cancelled |= results[run].end == RunEnd::Cancel;
    }
    // A run that met the bound stopped the runs after it at unforeseeable
    // moments; it wins, so that their state does not count.
    if (boundMetBy < started) best = boundMetBy;
    outcome.cells = std::move(results[best].cells);
    // The runs' costs may carry the drift of their move deltas: the cost
    // held against the bound is summed afresh from the layout.
    outcome.cost = layoutCost(graph, grid, outcome.cells);
    if (meetsBound(outcome.cost, outcome.lowerBound))
        outcome.end = SearchEnd::Bound;
    else if (cancelled)
        outcome.end = SearchEnd::Cancel;
    else if (timed)
        outcome.end = SearchEnd::Time;
    else
        outcome.end = SearchEnd::Effort;
}

}  // namespace

BoundLimits searchBoundLimits(const SearchRequest& request) {
    BoundLimits limits;
    limits.cancel = request.cancel;
    if (request.timeLimit > 0.0) limits.deadline = shareOfLimit(request, kBoundShare);
    return limits;
}

SearchOutcome searchLayout(const SparseGraph& graph, const SearchRequest& request) {
    SearchOutcome outcome;
    SearchProgress* progress = request.progress;
    if (progress) progress->setPhase(SearchProgress::Bound);
    {
        // A quarter of the time limit: on nug25 and sko49 the quadratic
        // program's 1,000 steps take 0.05 s and 0.27 s, so at 1 s it nearly
        // converges there; at 225 cells (17 ms a step) it stops after about
        // 15 steps, a little above the eigenvalue bound, and three quarters
        // are left for the search either way.
        const LayoutBound bound = layoutLowerBound(graph, request.grid, searchBoundLimits(request));
        outcome.lowerBound = bound.value;
        outcome.boundMethod = bound.method;
        if (progress) progress->setBound(bound.value);
    }

    std::atomic<int> boundMetBy{std::numeric_limits<int>::max()};
    SearchLimits limits;
    limits.effort = request.effort;
    limits.timeLimit = request.timeLimit;
    limits.start = request.start;
    limits.cancel = request.cancel;
    limits.lowerBound = outcome.lowerBound;
    limits.boundMetBy = &boundMetBy;
    limits.progress = progress;
    limits.pinnedCell = &request.pinnedCell;

    if (tabuSearchSuits(graph, request.grid.cellCount())) {
        std::vector<RunResult> results = tabuSearch(graph, tabuRequestFor(graph, request), limits);
        keepWinner(graph, request.grid, results, static_cast<int>(results.size()), boundMetBy.load(), outcome);
        return outcome;
    }

    std::vector<int> global;
    if (graph.nodeCount >= kLeastNodesForGlobalStart && graph.edgeCount > 0) {
        if (progress) progress->setPhase(SearchProgress::Global);
        // Under a time limit the embedding and the angle sweep stop at their
        // shares of it: the annealing keeps the rest.
        StageLimits embeddingLimits;
        embeddingLimits.cancel = request.cancel;
        SnapEffort effort;
        effort.threads = std::max(1, request.threads);
        effort.limits.cancel = request.cancel;
        if (request.timeLimit > 0.0) {
            embeddingLimits.deadline = shareOfLimit(request, kEmbeddingShare);
            effort.limits.deadline = shareOfLimit(request, kSnappingShare);
        }
        global = globalLayout(graph, request.grid, embeddingLimits, effort);
        putPinsInPlace(global, request.pinnedCell, request.grid);
    }

    const double globalCost = global.empty() ? 0.0 : layoutCost(graph, request.grid, global);
    if (progress) {
        if (!global.empty()) progress->offerCost(globalCost);
        progress->setPhase(SearchProgress::Refine);
    }
    const int runs = std::max(1, request.threads);
    std::vector<RunResult> results(static_cast<std::size_t>(runs));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(runs));
    auto runOne = [&](int run) {
        try {
            std::vector<int> start;
            bool good = true;
            std::optional<double> startCost;
            if (run == 0 && request.startCells) {
                start.assign(request.startCells, request.startCells + graph.nodeCount);
            } else if (!global.empty() && (run % 2 == 0 || runs == 1 || graph.nodeCount >= kAllRunsFromGlobalStart)) {
                start = global;
                startCost = globalCost;
            } else {
                start = randomLayout(graph.nodeCount, request.grid, runSeed(request.seed, run) ^ 0x5eedULL);
                putPinsInPlace(start, request.pinnedCell, request.grid);
                good = false;
            }
            results[run] =
                annealFrom(graph, request.grid, start, good, runSeed(request.seed, run), run, limits, startCost);
            if (results[run].end == RunEnd::Bound) {
                int current = boundMetBy.load();
                while (run < current && !boundMetBy.compare_exchange_weak(current, run)) {
                }
            }
        } catch (...) {
            failures[run] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(runs - 1));
    try {
        for (int run = 1; run < runs; ++run) threads.emplace_back(runOne, run);
    } catch (const std::system_error&) {
        // No more threads to be had: the runs not started are left out.
    }
    runOne(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);

    const int started = static_cast<int>(threads.size()) + 1;
    keepWinner(graph, request.grid, results, started, boundMetBy.load(), outcome);
    return outcome;
}

}  // namespace gridlp::search
