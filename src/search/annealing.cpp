#include "search/annealing.h"

#include <algorithm>
#include <cmath>

#include "search/grid_layout.h"
#include "search/lower_bound.h"
#include "search/random_source.h"

namespace gridlp::search {

namespace {

// Moves between looks at the clock, the cancel flag and the other runs.
constexpr long long kCheckInterval = 1024;

class Annealer {
public:
    Annealer(const SparseGraph& graph, GridShape grid, const std::vector<int>& start, std::uint64_t seed,
             const std::vector<int>* pinnedCell)
        : graph_(graph), grid_(grid), layout_(graph, grid, start), random_(seed),
          pinnedCell_(pinnedCell && !pinnedCell->empty() ? pinnedCell : nullptr) {
        for (int node = 0; node < graph.nodeCount; ++node)
            if (graph.degree(node) > 0 && !pinned(node)) movable_.push_back(node);
    }

    bool anythingToMove() const { return !movable_.empty(); }

    // A cell to try for node: beside one of its neighbours, beside the
    // median of its neighbours, or anywhere within radius of where it is.
    int proposeCell(int node, int radius) {
        const int kind = random_.below(4);
        int row, column;
        if (kind <= 1) {
            const long long first = graph_.first[node];
            const int neighbour = graph_.neighbours[first + random_.below(graph_.degree(node))];
            const int cell = layout_.cellOf(neighbour);
            row = grid_.rowOf(cell) + random_.below(3) - 1;
            column = grid_.columnOf(cell) + random_.below(3) - 1;
        } else if (kind == 2) {
            medianOfNeighbours(node, row, column);
            row += random_.below(3) - 1;
            column += random_.below(3) - 1;
        } else {
            const int cell = layout_.cellOf(node);
            row = grid_.rowOf(cell) + random_.below(2 * radius + 1) - radius;
            column = grid_.columnOf(cell) + random_.below(2 * radius + 1) - radius;
        }
        row = std::clamp(row, 0, grid_.rows - 1);
        column = std::clamp(column, 0, grid_.columns - 1);
        return grid_.cellAt(row, column);
    }

    // Mean uphill step of random moves from the current layout.
    double meanUphill(int samples) {
        double sum = 0.0;
        int count = 0;
        for (int k = 0; k < samples; ++k) {
            const int node = movable_[random_.below(static_cast<int>(movable_.size()))];
            const int cell = random_.below(static_cast<int>(grid_.cellCount()));
            if (holdsPin(cell)) continue;
            const double delta = layout_.moveDelta(node, cell);
            if (delta > 0.0) {
                sum += delta;
                ++count;
            }
        }
        return count ? sum / count : 0.0;
    }

    RunResult run(bool goodStart, int runIndex, const SearchLimits& limits, std::optional<double> startCost) {
        RunResult result;
        double cost = startCost ? *startCost : layoutCost(graph_, grid_, layout_.cells());
        result.cells = layout_.cells();
        result.cost = cost;
        // Where the caller follows the search, if it does.
        SearchProgress* const reached = limits.progress;
        if (reached) reached->offerCost(cost);
        if (meetsBound(cost, limits.lowerBound) || !anythingToMove()) {
            result.end = RunEnd::Bound;
            return result;
        }
        const double meanWeight = graph_.totalWeight / static_cast<double>(graph_.edgeCount);
        // Tried on random graphs of 50 to 200 nodes and on trees: starting
        // well below the mean uphill step of random moves and ending where a
        // step of a fiftieth of a weight is still taken now and then works
        // best; restarts from the best layout did worse than one long cooling.
        const double hot = goodStart ? 0.5 * meanWeight : std::max(0.15 * meanUphill(2000), meanWeight);
        const double cold = 0.03 * meanWeight;
        const int movableCount = static_cast<int>(movable_.size());
        // Copying the best layout costs O(n): look for a better one only about
        // every n moves, and always at the end.
        const long long snapshotInterval = (graph_.nodeCount / kCheckInterval + 1) * kCheckInterval;

        double temperature = hot;
        // The move radius spans the grid's longer side when hot.
        const int span = std::max(grid_.rows, grid_.columns);
        int radius = goodStart ? std::max(2, span / 8) : span;
        long long moves = 0;
        // Moves are counted into the progress once per check, not one by one.
        long long movesReported = 0;
        for (;;) {
            if (limits.effort > 0 && moves == limits.effort) {
                result.end = RunEnd::Effort;
                break;
            }
            if (moves % kCheckInterval == 0) {
                if (reached) {
                    reached->addMoves(moves - movesReported);
                    movesReported = moves;
                }
                double progress = 0.0;
                if (limits.effort > 0) {
                    progress = static_cast<double>(moves) / static_cast<double>(limits.effort);
                }
                if (limits.timeLimit > 0.0) {
                    const double elapsed = std::chrono::duration<double>(Clock::now() - limits.start).count();
                    if (elapsed >= limits.timeLimit) {
                        result.end = RunEnd::Time;
                        break;
                    }
                    progress = std::max(progress, elapsed / limits.timeLimit);
                }
                if (limits.cancel && *limits.cancel) {
                    result.end = RunEnd::Cancel;
                    break;
                }
                if (limits.boundMetBy && limits.boundMetBy->load(std::memory_order_relaxed) < runIndex) {
                    result.end = RunEnd::Overtaken;
                    break;
                }
                temperature = hot * std::pow(cold / hot, progress);
                const double share = temperature / hot;
                radius = std::max(2, static_cast<int>((goodStart ? span / 8.0 : span) * share));
                if (moves % snapshotInterval == 0 && cost < result.cost) {
                    result.cost = cost;
                    result.cells = layout_.cells();
                    if (reached) reached->offerCost(cost);
                }
            }
            ++moves;
            const int node = movable_[random_.below(movableCount)];
            const int cell = proposeCell(node, radius);
            if (cell == layout_.cellOf(node) || holdsPin(cell)) continue;
            const double delta = layout_.moveDelta(node, cell);
            if (delta > 0.0 && random_.unit() >= std::exp(-delta / temperature)) continue;
            layout_.move(node, cell);
            cost += delta;
            if (delta < 0.0 && meetsBound(cost, limits.lowerBound)) {
                // Sums drift: confirm with a fresh count before stopping.
                cost = layoutCost(graph_, grid_, layout_.cells());
                if (meetsBound(cost, limits.lowerBound)) {
                    result.end = RunEnd::Bound;
                    break;
                }
            }
        }
        result.moves = moves;
        if (reached) reached->addMoves(moves - movesReported);
        // With no move made the layout is the start, whose cost is known.
        if (moves == 0) return result;
        const double finalCost = layoutCost(graph_, grid_, layout_.cells());
        if (finalCost <= result.cost) {
            result.cost = finalCost;
            result.cells = layout_.cells();
            if (reached) reached->offerCost(finalCost);
        }
        return result;
    }

private:
    bool pinned(int node) const { return pinnedCell_ && (*pinnedCell_)[node] != kEmptyCell; }
    // A move into the cell would swap its pinned node out.
    bool holdsPin(int cell) const {
        if (!pinnedCell_) return false;
        const int occupant = layout_.nodeAt(cell);
        return occupant != kEmptyCell && pinned(occupant);
    }

    void medianOfNeighbours(int node, int& row, int& column) {
        rows_.clear();
        columns_.clear();
        for (long long k = graph_.first[node]; k < graph_.first[node + 1]; ++k) {
            const int cell = layout_.cellOf(graph_.neighbours[k]);
            rows_.push_back(grid_.rowOf(cell));
            columns_.push_back(grid_.columnOf(cell));
        }
        const auto middle = static_cast<std::ptrdiff_t>(rows_.size() / 2);
        std::nth_element(rows_.begin(), rows_.begin() + middle, rows_.end());
        std::nth_element(columns_.begin(), columns_.begin() + middle, columns_.end());
        row = rows_[middle];
        column = columns_[middle];
    }

    const SparseGraph& graph_;
    GridShape grid_;
    GridLayout layout_;
    RandomSource random_;
    const std::vector<int>* pinnedCell_;
    std::vector<int> movable_;
    std::vector<int> rows_, columns_;
};

}  // namespace

RunResult annealFrom(const SparseGraph& graph, GridShape grid, const std::vector<int>& start, bool goodStart,
                     std::uint64_t seed, int runIndex, const SearchLimits& limits, std::optional<double> startCost) {
    Annealer annealer(graph, grid, start, seed, limits.pinnedCell);
    return annealer.run(goodStart, runIndex, limits, startCost);
}

}  // namespace gridlp::search
