// The multilevel layout: every level's graph keeps the weight between its
// nodes, every level's layout is one node per cell, the layout returned costs
// what it says, on rectangles, disconnected graphs and isolated nodes too; the
// same seed and effort give the same layout at any thread count; and the time
// limit and cancel flag hold from the coarsening on.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <vector>

#include "search/multilevel_coarsening.h"
#include "search/multilevel_layout.h"
#include "search/multilevel_projection.h"
#include "search/search_driver.h"
#include "search/tile_refinement.h"
#include "support/edge_list.h"
#include "support/time_budget.h"

namespace gridlp::search {
namespace {

using Edges = gridlp::testing::EdgeList;

SparseGraph graphOf(const Edges& edges) {
    return graphFromEdges(edges.nodes, edges.count(), edges.from.data(), edges.to.data(), edges.weight.data());
}

// A rows x columns grid graph with its node names shuffled, weights 1-3 when
// weighted: on a grid of its own shape it has a layout of cost equal to its
// total weight, and no cheaper one (every edge is at least 1 long).
Edges scrambledGrid(int rows, int columns, bool weighted, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int> name(static_cast<std::size_t>(rows) * columns);
    for (std::size_t k = 0; k < name.size(); ++k) name[k] = static_cast<int>(k);
    std::shuffle(name.begin(), name.end(), random);
    Edges edges;
    edges.nodes = rows * columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double w = weighted ? 1 + static_cast<int>(random() % 3) : 1.0;
            if (c + 1 < columns) edges.add(name[r * columns + c], name[r * columns + c + 1], w);
            if (r + 1 < rows) edges.add(name[r * columns + c], name[(r + 1) * columns + c], w);
        }
    return edges;
}

double costOf(const Edges& edges, GridShape grid, const std::vector<int>& cells) {
    return gridlp::testing::layoutCostOf(edges, grid.columns, cells);
}

void expectOneNodePerCell(const std::vector<int>& cells, int nodes, GridShape shape) {
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(nodes));
    std::set<int> used;
    for (const int cell : cells) {
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, shape.cellCount());
        ASSERT_TRUE(used.insert(cell).second) << "cell " << cell << " taken twice";
    }
}

TEST(MultilevelLayout, EveryLevelKeepsItsWeightAndHasOneNodePerCell) {
    const Edges edges = scrambledGrid(30, 40, true, 3);
    const SparseGraph graph = graphOf(edges);
    const GridShape finest{30, 40};
    const std::vector<CoarseLevel> levels = coarsenGraph(graph, 40, 11, StageLimits{});
    ASSERT_GE(levels.size(), 4u);
    const SparseGraph* fine = &graph;
    for (const CoarseLevel& level : levels) {
        // Each level's total weight is the finer one's less the weight of the
        // pairs it merged, and every original node is in exactly one node.
        double merged = 0.0;
        for (int node = 0; node < fine->nodeCount; ++node)
            for (long long k = fine->first[node]; k < fine->first[node + 1]; ++k)
                if (fine->neighbours[k] > node && level.parentOf[node] == level.parentOf[fine->neighbours[k]])
                    merged += fine->weights[k];
        EXPECT_DOUBLE_EQ(level.graph.totalWeight, fine->totalWeight - merged);
        long long sizes = 0;
        for (const int size : level.sizeOf) sizes += size;
        EXPECT_EQ(sizes, graph.nodeCount);
        EXPECT_LT(level.graph.nodeCount, fine->nodeCount);
        fine = &level.graph;
    }
    // Down from the coarsest: each level's legalised layout on its grid.
    GridShape shape = levelShape(finest, graph.nodeCount, levels.back().graph.nodeCount);
    std::vector<int> cells = legalisedLayout(componentPoints(levels.back().graph, StageLimits{}), shape);
    expectOneNodePerCell(cells, levels.back().graph.nodeCount, shape);
    for (std::size_t level = levels.size(); level-- > 0;) {
        const SparseGraph& finer = level == 0 ? graph : levels[level - 1].graph;
        const GridShape finerShape = level == 0 ? finest : levelShape(finest, graph.nodeCount, finer.nodeCount);
        cells = bisectedLayout(projectedPoints(finer, levels[level].parentOf, cells, shape, finerShape), finerShape);
        SCOPED_TRACE(level);
        expectOneNodePerCell(cells, finer.nodeCount, finerShape);
        shape = finerShape;
    }
    EXPECT_EQ(shape, finest);
}

TEST(MultilevelLayout, BisectionLeavesPointsInTheirOwnCellsAndPushesACrowdAside) {
    // Points one per cell, at scattered places within their cells, on grids
    // with free cells: each keeps the cell under it.
    for (const GridShape shape : {GridShape{1, 1}, GridShape{3, 7}, GridShape{8, 5}, GridShape{16, 16}}) {
        SCOPED_TRACE(::testing::Message() << shape.rows << "x" << shape.columns);
        std::mt19937 random(shape.cellCount());
        std::vector<int> wanted;
        for (int cell = 0; cell < shape.cellCount(); ++cell)
            if (shape.cellCount() == 1 || random() % 4 != 0) wanted.push_back(cell);
        std::shuffle(wanted.begin(), wanted.end(), random);
        std::vector<Point> points;
        for (const int cell : wanted)
            points.push_back({shape.columnOf(cell) + 0.05 + 0.9 * (random() % 100) / 100.0,
                              shape.rowOf(cell) + 0.05 + 0.9 * (random() % 100) / 100.0});
        EXPECT_EQ(bisectedLayout(points, shape), wanted);
    }
    // A crowd on one cell of a 10 x 10 grid, and the grid full: one node per
    // cell, the crowd of nine within the corner's quarter.
    std::vector<Point> crowd(9, Point{0.5, 0.5});
    std::vector<int> cells = bisectedLayout(crowd, GridShape{10, 10});
    expectOneNodePerCell(cells, 9, GridShape{10, 10});
    for (const int cell : cells) EXPECT_TRUE(cell / 10 < 5 && cell % 10 < 5) << cell;
    std::vector<Point> full(100, Point{9.5, 0.5});
    expectOneNodePerCell(bisectedLayout(full, GridShape{10, 10}), 100, GridShape{10, 10});
}

TEST(MultilevelLayout, ReturnsAValidLayoutOfTheCostItReports) {
    struct Case {
        const char* label;
        Edges edges;
        GridShape shape;
    };
    // Two grids side by side and a few nodes with no edges, on rectangles
    // with cells to spare.
    Edges apart = scrambledGrid(20, 25, true, 5);
    const Edges second = scrambledGrid(12, 9, false, 6);
    for (std::size_t k = 0; k < second.from.size(); ++k)
        apart.add(apart.nodes + second.from[k], apart.nodes + second.to[k], second.weight[k]);
    apart.nodes += second.nodes + 17;
    const Case cases[] = {
        {"one weighted grid on its own shape", scrambledGrid(24, 50, true, 7), {24, 50}},
        {"two grids and isolated nodes, wide", apart, {22, 32}},
        {"two grids and isolated nodes, tall", apart, {40, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MultilevelSettings settings;
        settings.effort = 40LL * c.edges.nodes;
        settings.threads = 3;
        settings.coarsestNodes = 50;
        const MultilevelResult result = multilevelLayout(graphOf(c.edges), c.shape, settings);
        EXPECT_GE(result.levels, 3);
        expectOneNodePerCell(result.cells, c.edges.nodes, c.shape);
        EXPECT_DOUBLE_EQ(result.cost, costOf(c.edges, c.shape, result.cells));
        EXPECT_FALSE(result.stopped);
    }
}

// A scrambled grid's optimum is its total weight, which the spectral picture
// of the whole grid finds: a search large enough for the multilevel path
// must not lose it to the coarsening, which breaks the grid's structure.
TEST(MultilevelLayout, TheSearchKeepsAScrambledGridAtItsOptimum) {
    const Edges edges = scrambledGrid(60, 60, false, 9);
    SearchRequest request;
    request.grid = GridShape::square(60);
    request.effort = 20LL * edges.nodes;
    request.threads = 3;
    request.start = Clock::now();
    const SearchOutcome outcome = searchLayout(graphOf(edges), request);
    expectOneNodePerCell(outcome.cells, edges.nodes, GridShape::square(60));
    EXPECT_EQ(outcome.cost, static_cast<double>(edges.from.size()));
}

TEST(MultilevelLayout, TheSameSeedAndEffortGiveTheSameLayoutOnAnyThreadCount) {
    const Edges edges = scrambledGrid(40, 45, true, 13);
    const SparseGraph graph = graphOf(edges);
    auto layout = [&](int threads, std::uint64_t seed) {
        MultilevelSettings settings;
        settings.effort = 30LL * edges.nodes;
        settings.threads = threads;
        settings.seed = seed;
        settings.coarsestNodes = 60;
        return multilevelLayout(graph, {40, 45}, settings).cells;
    };
    const std::vector<int> once = layout(4, 21);
    EXPECT_EQ(layout(4, 21), once);
    EXPECT_EQ(layout(1, 21), once);
    EXPECT_EQ(layout(7, 21), once);
}

// Through the search itself, at a size that takes the multilevel path: a
// limit far shorter than the coarsening, or a cancel flag set before the
// call, still gives a full valid layout, and says why it stopped.
TEST(MultilevelLayout, TheSearchHonoursItsLimitsFromTheCoarseningOn) {
    const Edges edges = scrambledGrid(70, 70, true, 17);
    const SparseGraph graph = graphOf(edges);
    struct Case {
        const char* label;
        double timeLimit;
        int cancelled;
        SearchEnd end;
    };
    const Case cases[] = {
        {"a millisecond", 0.001, 0, SearchEnd::Time},
        {"cancelled before the call", 60.0, 1, SearchEnd::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        volatile int cancel = c.cancelled;
        SearchRequest request;
        request.grid = {70, 70};
        request.timeLimit = c.timeLimit;
        request.threads = 3;
        request.cancel = &cancel;
        request.start = Clock::now();
        const SearchOutcome outcome = searchLayout(graph, request);
        const double seconds = std::chrono::duration<double>(Clock::now() - request.start).count();
        expectOneNodePerCell(outcome.cells, edges.nodes, GridShape::square(70));
        EXPECT_DOUBLE_EQ(outcome.cost, costOf(edges, GridShape::square(70), outcome.cells));
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_LT(seconds, 2.0 * gridlp::testing::timeBudgetScale());
    }
}

}  // namespace
}  // namespace gridlp::search
