#include "search/tile_refinement.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "search/assignment.h"
#include "search/random_source.h"

namespace gridlp::search {

namespace {

using Clock = std::chrono::steady_clock;

// Cells on a tile's side: 256 cells, a few hundred tries, is work enough to
// be worth handing to a thread, and short edges rarely reach the next tile of
// the same colour, a tile away.
constexpr int kTileSide = 16;
// Tries per movable node each time its tile comes round. A phase of a few
// tries per node lasts about a millisecond at 100,000 nodes, under a loaded
// machine's time slice: threads then wait at the barriers more than they
// work. 16 tries per node doubled the moves made there in the same time.
constexpr int kTriesPerNode = 16;
// One reassignment per this many movable nodes of a tile; each takes up to
// kAssignedNodes nodes of a window kWindowRadius around one of them.
constexpr int kNodesPerAssignment = 12;
constexpr int kAssignedNodes = 10;
constexpr int kWindowRadius = 2;
constexpr long long kCheckInterval = 1024;
constexpr long long kTilesPerThread = 4;
// Tries per node over a refinement that has neither a limit on moves nor a
// deadline.
constexpr long long kDefaultTriesPerNode = 64;

struct Rect {
    int top, left, bottom, right;  // bottom and right one past the last
    bool holds(int row, int column) const { return row >= top && row < bottom && column >= left && column < right; }
};

// Where the tiles of one round lie: shifted up and left by an offset.
struct TileGrid {
    GridShape shape;
    int rowOffset = 0, columnOffset = 0;
    int tileRows = 0, tileColumns = 0;

    TileGrid(GridShape grid, int rowShift, int columnShift) : shape(grid), rowOffset(rowShift), columnOffset(columnShift) {
        tileRows = (grid.rows + rowOffset + kTileSide - 1) / kTileSide;
        tileColumns = (grid.columns + columnOffset + kTileSide - 1) / kTileSide;
    }
    int tileOf(int cell) const {
        return ((shape.rowOf(cell) + rowOffset) / kTileSide) * tileColumns +
               (shape.columnOf(cell) + columnOffset) / kTileSide;
    }
    int colourOf(int tile) const { return (tile / tileColumns % 2) * 2 + tile % tileColumns % 2; }
    Rect rectOf(int tile) const {
        const int tileRow = tile / tileColumns, tileColumn = tile % tileColumns;
        return {std::max(0, tileRow * kTileSide - rowOffset), std::max(0, tileColumn * kTileSide - columnOffset),
                std::min(shape.rows, (tileRow + 1) * kTileSide - rowOffset),
                std::min(shape.columns, (tileColumn + 1) * kTileSide - columnOffset)};
    }
};

struct TileOutcome {
    double delta = 0.0;
    long long moves = 0;
    bool stopped = false;
};

std::uint64_t mixed(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    return z ^ (z >> 27);
}

// What one thread needs to refine a tile; cellOf, nodeAt and movable are
// shared, and the tile's thread is the only one to touch its part of them.
class TileWorker {
public:
    TileWorker(const SparseGraph& graph, GridShape shape, std::vector<int>& cellOf, std::vector<int>& nodeAt,
               std::vector<char>& movable)
        : graph_(graph), shape_(shape), cellOf_(cellOf), nodeAt_(nodeAt), movable_(movable), random_(1) {}

    TileOutcome refine(const TileGrid& tiles, int tile, int colour, std::uint64_t seed, double temperature,
                       const StageLimits& limits) {
        TileOutcome outcome;
        random_ = RandomSource(seed);
        rect_ = tiles.rectOf(tile);
        collectMovable(tiles, tile, colour);
        if (nodes_.empty()) return outcome;
        const long long tries = static_cast<long long>(nodes_.size()) * kTriesPerNode;
        for (long long attempt = 0; attempt < tries; ++attempt) {
            if (attempt % kCheckInterval == 0 && limits.stopRequested()) {
                outcome.stopped = true;
                break;
            }
            ++outcome.moves;
            tryMove(temperature, outcome.delta);
        }
        if (!outcome.stopped) {
            const int groups = std::max(1, static_cast<int>(nodes_.size()) / kNodesPerAssignment);
            for (int group = 0; group < groups; ++group) outcome.delta += reassignWindow();
            outcome.moves += groups;
        }
        return outcome;
    }

private:
    void collectMovable(const TileGrid& tiles, int tile, int colour) {
        nodes_.clear();
        for (int row = rect_.top; row < rect_.bottom; ++row)
            for (int column = rect_.left; column < rect_.right; ++column) {
                const int node = nodeAt_[shape_.cellAt(row, column)];
                if (node < 0) continue;
                bool free = true;
                for (long long k = graph_.first[node]; k < graph_.first[node + 1] && free; ++k) {
                    const int other = tiles.tileOf(cellOf_[graph_.neighbours[k]]);
                    free = other == tile || tiles.colourOf(other) != colour;
                }
                movable_[node] = free;
                if (free) nodes_.push_back(node);
            }
    }

    int clampedCell(int row, int column) const {
        return shape_.cellAt(std::clamp(row, rect_.top, rect_.bottom - 1),
                             std::clamp(column, rect_.left, rect_.right - 1));
    }

    // Beside a neighbour, beside the neighbours' median, or near where the
    // node is, inside the tile.
    int proposeCell(int node) {
        const int kind = random_.below(4);
        const int degree = graph_.degree(node);
        if (kind <= 1 && degree > 0) {
            const int cell = cellOf_[graph_.neighbours[graph_.first[node] + random_.below(degree)]];
            return clampedCell(shape_.rowOf(cell) + random_.below(3) - 1, shape_.columnOf(cell) + random_.below(3) - 1);
        }
        if (kind == 2 && degree > 0) {
            rows_.clear();
            columns_.clear();
            for (long long k = graph_.first[node]; k < graph_.first[node + 1]; ++k) {
                const int cell = cellOf_[graph_.neighbours[k]];
                rows_.push_back(shape_.rowOf(cell));
                columns_.push_back(shape_.columnOf(cell));
            }
            const auto middle = static_cast<std::ptrdiff_t>(rows_.size() / 2);
            std::nth_element(rows_.begin(), rows_.begin() + middle, rows_.end());
            std::nth_element(columns_.begin(), columns_.begin() + middle, columns_.end());
            return clampedCell(rows_[middle] + random_.below(3) - 1, columns_[middle] + random_.below(3) - 1);
        }
        const int cell = cellOf_[node];
        return clampedCell(shape_.rowOf(cell) + random_.below(7) - 3, shape_.columnOf(cell) + random_.below(7) - 3);
    }

    double starCostAt(int node, int cell) const {
        double cost = 0.0;
        for (long long k = graph_.first[node]; k < graph_.first[node + 1]; ++k)
            cost += graph_.weights[k] * shape_.distance(cell, cellOf_[graph_.neighbours[k]]);
        return cost;
    }

    void tryMove(double temperature, double& delta) {
        const int node = nodes_[random_.below(static_cast<int>(nodes_.size()))];
        const int from = cellOf_[node];
        const int to = proposeCell(node);
        if (to == from) return;
        const int other = nodeAt_[to];
        if (other >= 0 && !movable_[other]) return;
        double change = 0.0;
        // The edge between the two swapped nodes keeps its length.
        for (long long k = graph_.first[node]; k < graph_.first[node + 1]; ++k) {
            const int neighbour = graph_.neighbours[k];
            if (neighbour == other) continue;
            const int at = cellOf_[neighbour];
            change += graph_.weights[k] * (shape_.distance(to, at) - shape_.distance(from, at));
        }
        if (other >= 0)
            for (long long k = graph_.first[other]; k < graph_.first[other + 1]; ++k) {
                const int neighbour = graph_.neighbours[k];
                if (neighbour == node) continue;
                const int at = cellOf_[neighbour];
                change += graph_.weights[k] * (shape_.distance(from, at) - shape_.distance(to, at));
            }
        if (change > 0.0 && (temperature <= 0.0 || random_.unit() >= std::exp(-change / temperature))) return;
        cellOf_[node] = to;
        nodeAt_[to] = node;
        nodeAt_[from] = other;
        if (other >= 0) cellOf_[other] = from;
        delta += change;
    }

    bool joinedToChosen(int node) const {
        for (long long k = graph_.first[node]; k < graph_.first[node + 1]; ++k)
            if (std::find(chosen_.begin(), chosen_.end(), graph_.neighbours[k]) != chosen_.end()) return true;
        return false;
    }

    // Nodes with no edges among them cost the sum of their own edges'
    // lengths wherever they go among their cells: the best reassignment is a
    // linear assignment problem. Returns the change of the cost.
    double reassignWindow() {
        const int centre = cellOf_[nodes_[random_.below(static_cast<int>(nodes_.size()))]];
        const Rect window{std::max(rect_.top, shape_.rowOf(centre) - kWindowRadius),
                          std::max(rect_.left, shape_.columnOf(centre) - kWindowRadius),
                          std::min(rect_.bottom, shape_.rowOf(centre) + kWindowRadius + 1),
                          std::min(rect_.right, shape_.columnOf(centre) + kWindowRadius + 1)};
        candidates_.clear();
        freeCells_.clear();
        for (int row = window.top; row < window.bottom; ++row)
            for (int column = window.left; column < window.right; ++column) {
                const int cell = shape_.cellAt(row, column);
                const int node = nodeAt_[cell];
                if (node < 0)
                    freeCells_.push_back(cell);
                else if (movable_[node])
                    candidates_.push_back(node);
            }
        for (int k = static_cast<int>(candidates_.size()) - 1; k > 0; --k)
            std::swap(candidates_[k], candidates_[random_.below(k + 1)]);
        chosen_.clear();
        for (const int node : candidates_) {
            if (static_cast<int>(chosen_.size()) == kAssignedNodes) break;
            if (!joinedToChosen(node)) chosen_.push_back(node);
        }
        if (chosen_.size() < 2) return 0.0;
        cells_.clear();
        for (const int node : chosen_) cells_.push_back(cellOf_[node]);
        for (std::size_t k = 0; k < freeCells_.size() && k < chosen_.size(); ++k) cells_.push_back(freeCells_[k]);
        const int rows = static_cast<int>(chosen_.size()), columns = static_cast<int>(cells_.size());
        costs_.resize(static_cast<std::size_t>(rows) * columns);
        double current = 0.0;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) costs_[static_cast<std::size_t>(i) * columns + j] = starCostAt(chosen_[i], cells_[j]);
            current += costs_[static_cast<std::size_t>(i) * columns + i];
        }
        if (!runHungarian(costs_.data(), rows, columns, work_, nullptr)) return 0.0;
        double best = 0.0;
        assigned_.assign(static_cast<std::size_t>(rows), -1);
        for (int j = 1; j <= columns; ++j)
            if (work_.rowOf[j] > 0) {
                assigned_[work_.rowOf[j] - 1] = cells_[j - 1];
                best += costs_[static_cast<std::size_t>(work_.rowOf[j] - 1) * columns + (j - 1)];
            }
        // Sums of the same lengths in another order can differ in the last
        // bits: only a clear gain is taken.
        if (best >= current - 1e-9) return 0.0;
        for (int i = 0; i < rows; ++i) nodeAt_[cellOf_[chosen_[i]]] = -1;
        for (int i = 0; i < rows; ++i) {
            cellOf_[chosen_[i]] = assigned_[i];
            nodeAt_[assigned_[i]] = chosen_[i];
        }
        return best - current;
    }

    const SparseGraph& graph_;
    GridShape shape_;
    std::vector<int>& cellOf_;
    std::vector<int>& nodeAt_;
    std::vector<char>& movable_;
    RandomSource random_;
    Rect rect_{};
    std::vector<int> nodes_, rows_, columns_;
    std::vector<int> candidates_, freeCells_, chosen_, cells_, assigned_;
    std::vector<double> costs_;
    HungarianWork work_;
};

}  // namespace

double placementCost(const SparseGraph& graph, GridShape shape, const std::vector<int>& cellOf) {
    double cost = 0.0;
    for (int node = 0; node < graph.nodeCount; ++node)
        for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k) {
            const int other = graph.neighbours[k];
            if (other > node) cost += graph.weights[k] * shape.distance(cellOf[node], cellOf[other]);
        }
    return cost;
}

TileRefinementResult refineInTiles(const SparseGraph& graph, GridShape shape, std::vector<int>& cells,
                                   const TileRefinement& settings) {
    TileRefinementResult result;
    result.cost = placementCost(graph, shape, cells);
    if (graph.edgeCount == 0) return result;
    std::vector<int> nodeAt(static_cast<std::size_t>(shape.cellCount()), -1);
    for (int node = 0; node < graph.nodeCount; ++node) nodeAt[cells[node]] = node;
    std::vector<char> movable(static_cast<std::size_t>(graph.nodeCount), 0);

    const long long budget = settings.moves > 0 || settings.limits.deadline
                                 ? settings.moves
                                 : kDefaultTriesPerNode * graph.nodeCount;
    const Clock::time_point begin = Clock::now();
    const double span = settings.limits.deadline
                            ? std::chrono::duration<double>(*settings.limits.deadline - begin).count()
                            : 0.0;
    const double meanWeight = graph.totalWeight / static_cast<double>(graph.edgeCount);
    const double hot = settings.hot * meanWeight, cold = settings.cold * meanWeight;

    // The plan of the phase under way, written by the first thread between
    // the two waits of every phase.
    std::vector<int> tiles;
    std::vector<TileOutcome> outcomes;
    TileGrid grid(shape, 0, 0);
    int colour = 0;
    double temperature = hot;
    std::uint64_t phaseSeed = 0;
    bool finished = false;
    std::atomic<std::size_t> nextTile{0};
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(std::max(1, settings.threads)));

    auto work = [&](int thread, TileWorker& worker) {
        try {
            for (std::size_t index; (index = nextTile.fetch_add(1)) < tiles.size();)
                outcomes[index] = worker.refine(grid, tiles[index], colour, mixed(phaseSeed, tiles[index]),
                                                temperature, settings.limits);
        } catch (...) {
            failures[thread] = std::current_exception();
            nextTile.store(tiles.size());
        }
    };
    // A thread per few tiles of a colour at most: on a small grid more
    // threads would only wait for each other at every phase.
    const long long tilesPerColour = shape.cellCount() / (4LL * kTileSide * kTileSide);
    const int threadCount =
        static_cast<int>(std::clamp<long long>(tilesPerColour / kTilesPerThread, 1, std::max(1, settings.threads)));
    std::barrier sync(threadCount);
    std::vector<std::thread> helpers;
    auto helperLoop = [&](int thread) {
        TileWorker worker(graph, shape, cells, nodeAt, movable);
        for (;;) {
            sync.arrive_and_wait();
            if (finished) break;
            work(thread, worker);
            sync.arrive_and_wait();
        }
    };
    for (int thread = 1; thread < threadCount; ++thread) {
        try {
            helpers.emplace_back(helperLoop, thread);
        } catch (const std::system_error&) {
            // No more threads to be had: the others share the tiles.
            for (int missing = thread; missing < threadCount; ++missing) sync.arrive_and_drop();
            break;
        }
    }

    TileWorker own(graph, shape, cells, nodeAt, movable);
    RandomSource random(settings.seed);
    double cost = result.cost;
    double bestCost = cost;
    std::vector<int> best = cells;
    for (long long round = 0; !finished; ++round) {
        const TileGrid shifted(shape, random.below(kTileSide), random.below(kTileSide));
        for (int phase = 0; phase < 4 && !finished; ++phase) {
            double progress = budget > 0 ? static_cast<double>(result.moves) / static_cast<double>(budget) : 0.0;
            if (span > 0.0)
                progress = std::max(progress, std::chrono::duration<double>(Clock::now() - begin).count() / span);
            if (progress >= 1.0 || settings.limits.stopRequested()) {
                result.stopped = progress < 1.0 || settings.limits.stopRequested();
                finished = true;
                break;
            }
            grid = shifted;
            colour = phase;
            temperature = hot * std::pow(cold / hot, progress);
            phaseSeed = mixed(settings.seed, static_cast<std::uint64_t>(round * 4 + phase));
            tiles.clear();
            for (int tile = 0; tile < grid.tileRows * grid.tileColumns; ++tile)
                if (grid.colourOf(tile) == colour) tiles.push_back(tile);
            outcomes.assign(tiles.size(), TileOutcome{});
            nextTile.store(0);
            sync.arrive_and_wait();
            work(0, own);
            sync.arrive_and_wait();
            for (const std::exception_ptr& failure : failures)
                if (failure) finished = true;
            long long phaseMoves = 0;
            for (const TileOutcome& outcome : outcomes) {
                cost += outcome.delta;
                phaseMoves += outcome.moves;
                if (outcome.stopped) {
                    result.stopped = true;
                    finished = true;
                }
            }
            result.moves += phaseMoves;
            if (settings.progress) settings.progress->addMoves(phaseMoves);
        }
        if (settings.progress) settings.progress->offerCost(cost);
        // Copying costs O(n), as a round's tries do: keep the best layout a
        // round ends with, since the annealing may end above it.
        if (cost < bestCost) {
            bestCost = cost;
            best = cells;
        }
    }
    sync.arrive_and_wait();  // lets the helpers see finished
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    result.cost = placementCost(graph, shape, cells);
    if (result.cost > bestCost) {
        const double bestAfresh = placementCost(graph, shape, best);
        if (bestAfresh < result.cost) {
            cells = std::move(best);
            result.cost = bestAfresh;
        }
    }
    return result;
}

}  // namespace gridlp::search
