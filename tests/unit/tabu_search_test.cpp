// The tabu search of mid-size graphs: its layouts are layouts, their costs
// what the deltas summed, fixed nodes stay, a seed and an effort give one
// layout, the caller's progress hears of its best, and the bound, the
// clock and the cancel flag end it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <set>
#include <vector>

#include "search/grid_layout.h"
#include "search/random_source.h"
#include "search/search_driver.h"
#include "search/tabu_search.h"

namespace gridlp::search {
namespace {

// A random graph with whole weights 1..5 (so that sums are exact), some
// nodes of no edge among them.
SparseGraph randomGraph(int nodes, double edgeChance, std::uint64_t seed) {
    // Pairs are drawn in one fixed order from this one generator, so the same arguments give the
    // same graph. Each pair comes up once, with a < b, so no edge is doubled and none joins a node
    // to itself.
    RandomSource random(seed);
    std::vector<int> from, to;
    std::vector<double> weight;
    for (int a = 0; a < nodes; ++a)
        for (int b = a + 1; b < nodes; ++b)
            if (random.unit() < edgeChance) {
                from.push_back(a);
                to.push_back(b);
                // below(5) yields 0 to 4. Whole weights times whole step counts add up in a double
                // without rounding, which is what lets the tests compare costs with EXPECT_EQ.
                weight.push_back(1 + random.below(5));
            }
    return graphFromEdges(nodes, static_cast<long long>(from.size()), from.data(), to.data(), weight.data());
}

// The k x k grid graph with its nodes scrambled: least cost, its edge count.
SparseGraph scrambledGrid(int side, std::uint64_t seed) {
    std::vector<int> name(static_cast<std::size_t>(side) * side);
    for (std::size_t k = 0; k < name.size(); ++k) name[k] = static_cast<int>(k);
    RandomSource random(seed);
    // A Fisher-Yates shuffle: position k swaps with one of 0..k, itself included. Without it the
    // start from firstCells, node v on cell v, would already cost the least and the search would
    // have nothing to find.
    for (std::size_t k = name.size() - 1; k > 0; --k) std::swap(name[k], name[random.below(static_cast<int>(k) + 1)]);
    std::vector<int> from, to;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            const int cell = row * side + column;
            // Joining only to the right and lower neighbours gives each edge once, 2 * side *
            // (side - 1) in all: 112 for side 8. The unscrambled placement makes each of them one
            // step long, and no edge can be shorter.
            if (column + 1 < side) from.push_back(name[cell]), to.push_back(name[cell + 1]);
            if (row + 1 < side) from.push_back(name[cell]), to.push_back(name[cell + side]);
        }
    const std::vector<double> weight(from.size(), 1.0);
    return graphFromEdges(side * side, static_cast<long long>(from.size()), from.data(), to.data(), weight.data());
}

std::vector<int> firstCells(int nodes) {
    // Node v starts on cell v, so the grid must have at least as many cells as there are nodes;
    // cells left over are the last ones.
    std::vector<int> cells(static_cast<std::size_t>(nodes));
    for (int node = 0; node < nodes; ++node) cells[node] = node;
    return cells;
}

TabuRequest requestFor(const SparseGraph& graph, GridShape grid, int runs) {
    TabuRequest request;
    request.grid = grid;
    request.start = firstCells(graph.nodeCount);
    request.runs = runs;
    request.seed = 7;
    return request;
}

bool isLayout(const std::vector<int>& cells, int nodes, GridShape grid) {
    // The set drops repeated cells, so a set as large as the node count means no two nodes share
    // one. It is ordered, so checking its first and last member checks the range of all.
    std::set<int> used(cells.begin(), cells.end());
    if (static_cast<int>(cells.size()) != nodes || static_cast<int>(used.size()) != nodes) return false;
    return *used.begin() >= 0 && *used.rbegin() < grid.cellCount();
}

// The effort is long enough for stagnating runs to start again from the
// elite, so that the restarts' deltas are held to the fresh sums too.
TEST(TabuSearch, LayoutsAreValidAndTheirCostsAreTheSummedDeltas) {
    struct Case {
        const char* name;
        int nodes;
        GridShape grid;
        double edgeChance;
    };
    // The first case has 49 nodes on 49 cells, so no cell is free and a node can move only if
    // another gives way. The others leave 81 - 60 = 21 and 54 - 50 = 4 cells empty.
    const Case cases[] = {{"dense, full grid", 49, GridShape::square(7), 0.5},
                          {"sparse, empty cells", 60, GridShape::square(9), 0.06},
                          {"rectangle, empty cells", 50, GridShape{6, 9}, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SparseGraph graph = randomGraph(c.nodes, c.edgeChance, 3);
        SearchProgress progress;
        SearchLimits limits;
        limits.effort = 3'000'000;
        limits.progress = &progress;
        const std::vector<RunResult> results = tabuSearch(graph, requestFor(graph, c.grid, 3), limits);
        ASSERT_EQ(results.size(), 3u);
        const double startCost = layoutCost(graph, c.grid, firstCells(c.nodes));
        // Starts from the cost of the start layout, then takes in the final cost of each run, to
        // be matched with what the shared progress recorded.
        double least = startCost;
        for (const RunResult& result : results) least = std::min(least, result.cost);
        // The progress heard of every run's best and of every step.
        EXPECT_EQ(progress.bestCost(), least);
        const long long cells = c.grid.cellCount();
        // The effort is rounded up to a multiple of the cell count: on 49 cells 3,000,000 becomes
        // 61,225 * 49 = 3,000,025 moves. The three runs report into one progress object, hence
        // three times this number there.
        const long long moves = (limits.effort + cells - 1) / cells * cells;  // whole steps of a move per cell
        EXPECT_EQ(progress.moves(), 3 * moves);
        for (const RunResult& result : results) {
            ASSERT_TRUE(isLayout(result.cells, c.nodes, c.grid));
            // The cost the run carried along must equal one summed afresh from its cells, to the
            // last bit; a single wrong delta would show here.
            EXPECT_EQ(result.cost, layoutCost(graph, c.grid, result.cells));
            EXPECT_LT(result.cost, startCost);
            EXPECT_EQ(result.moves, moves);
            EXPECT_EQ(result.end, RunEnd::Effort);
        }
    }
}

TEST(TabuSearch, FixedNodesKeepTheirCellsAndTheOthersMove) {
    const SparseGraph graph = randomGraph(60, 0.1, 5);
    TabuRequest request = requestFor(graph, GridShape::square(8), 2);
    request.fixed.assign(60, 0);
    // Nodes 0, 3, ..., 57 are fixed, 20 of the 60, which leaves 40 nodes to move over the other 44
    // cells of the 8 x 8 grid.
    for (int node = 0; node < 60; node += 3) request.fixed[node] = 1;
    SearchLimits limits;
    limits.effort = 2'000'000;
    for (const RunResult& result : tabuSearch(graph, request, limits)) {
        ASSERT_TRUE(isLayout(result.cells, 60, GridShape::square(8)));
        EXPECT_EQ(result.cost, layoutCost(graph, GridShape::square(8), result.cells));
        int moved = 0;
        for (int node = 0; node < 60; ++node) {
            if (request.fixed[node])
                EXPECT_EQ(result.cells[node], request.start[node]) << "node " << node;
            else
                moved += result.cells[node] != request.start[node];
        }
        // More than half of the 40 free nodes must have left their start, so a search that freezes
        // everything cannot pass.
        EXPECT_GT(moved, 20);
    }
}

TEST(TabuSearch, SameSeedAndEffortGiveTheSameLayouts) {
    const SparseGraph graph = randomGraph(64, 0.15, 9);
    SearchLimits limits;
    // Effort is the one limit set here. A time limit would make the layouts depend on the speed of
    // the machine.
    limits.effort = 3'000'000;
    const std::vector<RunResult> first = tabuSearch(graph, requestFor(graph, GridShape::square(8), 4), limits);
    const std::vector<RunResult> second = tabuSearch(graph, requestFor(graph, GridShape::square(8), 4), limits);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t run = 0; run < first.size(); ++run) {
        EXPECT_EQ(first[run].cells, second[run].cells) << "run " << run;
        EXPECT_EQ(first[run].cost, second[run].cost);
    }
    TabuRequest otherSeed = requestFor(graph, GridShape::square(8), 4);
    otherSeed.seed = 8;
    EXPECT_NE(tabuSearch(graph, otherSeed, limits)[1].cells, first[1].cells);
}

TEST(TabuSearch, MeetingTheBoundEndsEveryRunAndNamesTheFirstToMeetIt) {
    const SparseGraph graph = scrambledGrid(8, 2);
    // The largest int stands for "no run yet". The ASSERT_LT below therefore fails when nobody met
    // the bound, and it also guards the index into results.
    std::atomic<int> boundMetBy{std::numeric_limits<int>::max()};
    SearchLimits limits;
    limits.effort = 500'000'000;  // far more than it takes
    limits.lowerBound = static_cast<double>(graph.edgeCount);
    limits.boundMetBy = &boundMetBy;
    const std::vector<RunResult> results = tabuSearch(graph, requestFor(graph, GridShape::square(8), 3), limits);
    ASSERT_LT(boundMetBy.load(), 3);
    const RunResult& winner = results[boundMetBy.load()];
    EXPECT_EQ(winner.end, RunEnd::Bound);
    EXPECT_EQ(layoutCost(graph, GridShape::square(8), winner.cells), graph.edgeCount);
    // Runs may meet the bound side by side; the name kept must be the lowest index, so no run
    // before the winner may have ended that way.
    for (int run = 0; run < boundMetBy.load(); ++run) EXPECT_NE(results[run].end, RunEnd::Bound);
    for (const RunResult& result : results) EXPECT_LT(result.moves, limits.effort);
}

TEST(TabuSearch, TheTimeLimitAndTheCancelFlagEndIt) {
    const SparseGraph graph = randomGraph(80, 0.1, 4);
    {
        SearchLimits limits;
        limits.timeLimit = 0.2;
        // The time limit counts from this instant, so it is taken right before the search.
        limits.start = Clock::now();
        const std::vector<RunResult> results = tabuSearch(graph, requestFor(graph, GridShape::square(9), 2), limits);
        bool timed = false;
        for (const RunResult& result : results) {
            EXPECT_TRUE(isLayout(result.cells, 80, GridShape::square(9)));
            timed |= result.end == RunEnd::Time;
        }
        EXPECT_TRUE(timed);
    }
    {
        // The flag is up before the search begins, so the outcome does not hang on timing. Even
        // then each run must hand back a full layout.
        volatile int cancel = 1;
        SearchLimits limits;
        limits.cancel = &cancel;
        const std::vector<RunResult> results = tabuSearch(graph, requestFor(graph, GridShape::square(9), 2), limits);
        for (const RunResult& result : results) {
            EXPECT_EQ(result.end, RunEnd::Cancel);
            EXPECT_TRUE(isLayout(result.cells, 80, GridShape::square(9)));
        }
    }
}

// Through the whole search: a dense graph of this size takes the tabu path,
// and its pins hold there as on every other.
TEST(TabuSearch, TheSearchOfADenseGraphKeepsItsPins) {
    const SparseGraph graph = randomGraph(40, 0.4, 6);
    const GridShape grid{6, 8};
    // If the graph stopped suiting the tabu search, the pins would be tested on another path and
    // this test would no longer cover what it is for.
    ASSERT_TRUE(tabuSearchSuits(graph, grid.cellCount()));
    SearchRequest request;
    request.grid = grid;
    request.effort = 2'000'000;
    request.threads = 2;
    // kEmptyCell leaves a node unpinned. The three pins take in the first cell, 0, and the last, 6
    // * 8 - 1 = 47, where an error at the edge of the range would show.
    request.pinnedCell.assign(40, kEmptyCell);
    request.pinnedCell[0] = 47;
    request.pinnedCell[13] = 0;
    request.pinnedCell[39] = 20;
    const SearchOutcome outcome = searchLayout(graph, request);
    ASSERT_TRUE(isLayout(outcome.cells, 40, grid));
    EXPECT_EQ(outcome.cells[0], 47);
    EXPECT_EQ(outcome.cells[13], 0);
    EXPECT_EQ(outcome.cells[39], 20);
    EXPECT_EQ(outcome.cost, layoutCost(graph, grid, outcome.cells));
}

}  // namespace
}  // namespace gridlp::search
