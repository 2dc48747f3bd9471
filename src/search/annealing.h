// One run of simulated annealing over moves of a node to another cell (a swap
// when the cell is taken), from a given layout.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "graph/grid_shape.h"
#include "search/search_progress.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

using Clock = std::chrono::steady_clock;

// What all runs of one search share.
struct SearchLimits {
    long long effort = 0;          // moves per run, 0: none
    double timeLimit = 0.0;        // seconds from start, 0: none
    Clock::time_point start;
    const volatile int* cancel = nullptr;
    double lowerBound = 0.0;
    // Lowest index of a run that met the bound. A run stops only when a run
    // of lower index met it, so which run wins never depends on timing.
    std::atomic<int>* boundMetBy = nullptr;
    // Optional: where runs offer the costs of better layouts and count their
    // moves, for the caller's progress reports.
    SearchProgress* progress = nullptr;
    // Optional: the cell of every pinned node, kEmptyCell for the others
    // (null or empty: none pinned). Pinned nodes never move, and no node
    // moves into their cells.
    const std::vector<int>* pinnedCell = nullptr;
};

enum class RunEnd { Time, Effort, Bound, Cancel, Overtaken };

struct RunResult {
    std::vector<int> cells;
    double cost = 0.0;
    long long moves = 0;
    RunEnd end = RunEnd::Effort;
};

// Anneals from start. A start that is already good (refined from a global
// picture, or the caller's) is heated only a little, so that its structure
// survives; a random one is heated until most moves are accepted. startCost,
// when given, is layoutCost of start: runs from the same start on a large
// graph count it once between them.
RunResult annealFrom(const SparseGraph& graph, GridShape grid, const std::vector<int>& start, bool goodStart,
                     std::uint64_t seed, int runIndex, const SearchLimits& limits,
                     std::optional<double> startCost = std::nullopt);

}  // namespace gridlp::search
