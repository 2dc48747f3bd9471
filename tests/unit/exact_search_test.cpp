// The exact search through its C call: on small graphs it finds and proves
// the optimum of exhaustive search over all placements, from a poor first
// layout too, with one thread or several; stopped early it keeps a valid layout and a bound no higher
// than the optimum; bad input is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gridlp/layout_search.h"
#include "support/placement_search.h"

namespace {

using gridlp::testing::Matrix;

// Holds the same edges twice: the matrix feeds the exhaustive search and layoutCost, the lists
// feed the C call. Edges must go in through add, or the expected and the searched graph drift
// apart.
struct Graph {
    Matrix matrix;
    std::vector<int> from, to;
    std::vector<double> weight;

    explicit Graph(int n) : matrix(n) {}
    void add(int a, int b, double w) {
        matrix.edge(a, b, w);
        from.push_back(a);
        to.push_back(b);
        weight.push_back(w);
    }
};

// side * side must be at least nodes, or neither search has a placement to find.
struct Case {
    std::string name;
    int nodes;
    int side;        // the grid's side; the exhaustive search runs on the same grid
    double density;  // chance of each pair being an edge
    int heaviest;    // weights drawn from 1..heaviest
    bool halves;     // weights with a fraction: w - 0.25 or w + 0.3
    unsigned seed;
};

// The draws come from one seeded generator in pair order, so an added or reordered draw changes
// all edges after it. chance stays below 1, so a density of 1.0 gives the complete graph.
Graph randomGraph(const Case& c) {
    Graph graph(c.nodes);
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> whole(1, c.heaviest);
    for (int a = 0; a < c.nodes; ++a)
        for (int b = a + 1; b < c.nodes; ++b)
            if (chance(random) < c.density) {
                double w = whole(random);
                // A whole weight of 1 becomes 0.75 or 1.3; as the smallest draw is 1, no weight
                // falls to zero or below.
                if (c.halves) w += chance(random) < 0.5 ? -0.25 : 0.3;
                graph.add(a, b, w);
            }
    return graph;
}

struct Result {
    int status;
    std::vector<int> cells;
    gridlp_search_report report{};
};

// The options are copied, but startCells and cancel are pointers, so what they point to must
// outlive the call.
Result exactSearch(const Graph& graph, gridlp_search_options options) {
    Result result;
    // -1 is no cell, so a node the search leaves unplaced fails the range check in expectLayout.
    result.cells.assign(static_cast<std::size_t>(graph.matrix.n), -1);
    result.status = gridlp_exact_search_edges(graph.matrix.n, static_cast<long long>(graph.from.size()),
                                              graph.from.data(), graph.to.data(), graph.weight.data(), &options,
                                              result.cells.data(), &result.report);
    return result;
}

// A valid layout on the grid, priced as the report says.
void expectLayout(const Graph& graph, int side, const Result& result) {
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_EQ(result.status, GRIDLP_OK) << result.report.message;
    std::set<int> used;
    for (const int cell : result.cells) {
        EXPECT_GE(cell, 0);
        EXPECT_LT(cell, side * side);
        used.insert(cell);
    }
    EXPECT_EQ(used.size(), result.cells.size()) << "two nodes share a cell";
    // The cost is worked out afresh from the matrix, so the report isn't checked against itself.
    // The tolerance covers fractional weights added up in another order.
    EXPECT_NEAR(gridlp::testing::layoutCost(graph.matrix, side, result.cells), result.report.cost, 1e-9);
}

// The layout that puts node v on cell v: far from optimal on every case.
std::vector<int> rowMajorStart(int nodes) {
    // The cells are distinct, and they lie on the grid as long as nodes is at most side * side,
    // which holds wherever this is used.
    std::vector<int> cells(static_cast<std::size_t>(nodes));
    for (int v = 0; v < nodes; ++v) cells[v] = v;
    return cells;
}

// The number of placements limits the sizes here, since leastCost searches them exhaustively: 6
// nodes on 4 x 4 have 16 * 15 * 14 * 13 * 12 * 11 = 5,765,760, and 9 nodes on 3 x 3 have 9! =
// 362,880.
const std::vector<Case> kCases = {
    {"sparse 6 nodes", 6, 4, 0.4, 1, false, 1},
    {"dense 6 nodes, weights to 3", 6, 4, 0.8, 3, false, 2},
    {"5 nodes, fractional weights", 5, 4, 0.6, 4, true, 3},
    {"7 nodes on 3 x 3", 7, 3, 0.5, 2, false, 4},
    {"8 nodes on 3 x 3, fractional", 8, 3, 0.4, 3, true, 5},
    {"9 nodes fill 3 x 3", 9, 3, 0.35, 2, false, 6},
    {"complete 5 nodes", 5, 4, 1.0, 1, false, 7},
    {"sparse 8 nodes on 3 x 3", 8, 3, 0.2, 1, false, 8},
};

// One exhaustive optimum per case serves as the reference for four runs: with and without a given
// start, each on one and on three threads.
TEST(ExactSearch, FindsAndProvesTheExhaustiveOptimum) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Graph graph = randomGraph(c);
        const auto best = gridlp::testing::leastCost(graph.matrix, c.side);
        ASSERT_TRUE(best.has_value());
        const std::vector<int> start = rowMajorStart(c.nodes);
        for (const bool fromStart : {true, false})
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(fromStart ? "from the row-major start" : "from the layout search");
            SCOPED_TRACE(std::to_string(threads) + " threads");
            gridlp_search_options options;
            gridlp_default_search_options(&options);
            // 0 sets no time limit, so the clock can't cut the proof short.
            options.timeLimit = 0.0;
            options.threads = threads;
            options.gridSide = c.side;
            // With no start cells given, the exact search begins from a layout that the layout
            // search finds.
            options.startCells = fromStart ? start.data() : nullptr;
            const Result result = exactSearch(graph, options);
            expectLayout(graph, c.side, result);
            EXPECT_NEAR(result.report.cost, best->cost, 1e-9);
            EXPECT_TRUE(result.report.provenOptimal);
            EXPECT_EQ(result.report.stopReason, GRIDLP_SEARCH_STOP_BOUND);
            // Compared exactly, unlike the cost above: a finished proof must close the gap between
            // bound and cost entirely, while the exhaustive cost may differ by rounding.
            EXPECT_EQ(result.report.lowerBound, result.report.cost);
            EXPECT_STREQ(result.report.boundMethod, "exact search");
        }
    }
}

// Twins (the leaves of a star, the sides of a complete bipartite graph) and
// a graph of two parts: the prunings that order twins and shift the layout.
TEST(ExactSearch, ProvesGraphsWithTwinsAndParts) {
    // A cell has at most four neighbours, so the fifth leaf is 2 away: the optimum is 2 * (4 * 1 +
    // 2) = 12.
    Graph star(6);
    for (int leaf = 1; leaf < 6; ++leaf) star.add(0, leaf, 2.0);
    // Nodes 0 and 1 have the same neighbours, and so do nodes 2 to 5, which makes two groups of
    // twins.
    Graph bipartite(6);
    for (int a = 0; a < 2; ++a)
        for (int b = 2; b < 6; ++b) bipartite.add(a, b, 1.0);
    // A triangle 0-1-2 and a 4-cycle 3-4-5-6 with no edge between them. One triangle edge must be
    // 2 long, at best one of weight 1, so the triangle costs 3 + 1 + 2 = 6; the cycle costs 5 on a
    // 2 x 2 block. Both fit on 3 x 3 side by side, for 11.
    Graph parts(7);
    parts.add(0, 1, 3.0), parts.add(1, 2, 1.0), parts.add(0, 2, 1.0);
    parts.add(3, 4, 1.0), parts.add(4, 5, 2.0), parts.add(5, 6, 1.0), parts.add(3, 6, 1.0);
    for (const Graph* graph : {&star, &bipartite, &parts}) {
        // The 7-node graph gets the smaller grid, where its two parts compete for nine cells; the
        // 6-node graphs keep ten cells free on 4 x 4.
        const int side = graph->matrix.n == 7 ? 3 : 4;
        const auto best = gridlp::testing::leastCost(graph->matrix, side);
        ASSERT_TRUE(best.has_value());
        const std::vector<int> start = rowMajorStart(graph->matrix.n);
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.timeLimit = 0.0;
        options.gridSide = side;
        options.startCells = start.data();
        const Result result = exactSearch(*graph, options);
        expectLayout(*graph, side, result);
        // All weights here are whole numbers, whose sums are exact in a double, so no tolerance is
        // needed.
        EXPECT_EQ(result.report.cost, best->cost);
        EXPECT_TRUE(result.report.provenOptimal);
    }
}

// Graphs without twins whose automorphisms fix a node and still move its
// neighbours, where the search keeps one layout per orbit: all but the
// spider (three legs of two edges) have every node in one orbit; the
// weighted cycle's weights leave it fewer automorphisms than its shape.
TEST(ExactSearch, ProvesSymmetricGraphsWithoutTwins) {
    // Nodes are 3-bit numbers joined when they differ in one bit. The test v < (v ^ bit) adds each
    // of the 12 edges once: node 5 adds 5-7 through bit 2 and skips 5-4, which node 4 adds.
    Graph cube(8);
    for (int v = 0; v < 8; ++v)
        for (const int bit : {1, 2, 4})
            if (v < (v ^ bit)) cube.add(v, v ^ bit, 1.0);
    // Two triangles, 0-1-2 and 3-4-5, with weight 1 edges, joined node to node by three edges of
    // weight 2.
    Graph prism(6);
    for (int v = 0; v < 3; ++v) prism.add(v, (v + 1) % 3, 1.0), prism.add(v + 3, (v + 1) % 3 + 3, 1.0), prism.add(v, v + 3, 2.0);
    Graph cycle(8), weightedCycle(6);
    for (int v = 0; v < 8; ++v) cycle.add(v, (v + 1) % 8, 1.0);
    // The weights alternate around the cycle, so turning it by one node swaps 1 and 3 and is no
    // automorphism, while turning it by two nodes is.
    for (int v = 0; v < 6; ++v) weightedCycle.add(v, (v + 1) % 6, v % 2 == 0 ? 1.0 : 3.0);
    // The legs are 0-1-2, 0-3-4 and 0-5-6, with weight 1 next to the centre and 2 further out.
    // Whole legs can be swapped, yet no two nodes share their neighbours.
    Graph spider(7);
    for (int leg = 0; leg < 3; ++leg) spider.add(0, 1 + 2 * leg, 1.0), spider.add(1 + 2 * leg, 2 + 2 * leg, 2.0);
    struct SymmetricCase {
        std::string name;
        const Graph* graph;
        int side;
    };
    for (const SymmetricCase& c : {SymmetricCase{"cube on 3 x 3", &cube, 3}, SymmetricCase{"prism on 4 x 4", &prism, 4},
                                   SymmetricCase{"8-cycle on 3 x 3", &cycle, 3},
                                   SymmetricCase{"6-cycle of weights 1 and 3 on 4 x 4", &weightedCycle, 4},
                                   SymmetricCase{"spider on 3 x 3", &spider, 3}}) {
        SCOPED_TRACE(c.name);
        const auto best = gridlp::testing::leastCost(c.graph->matrix, c.side);
        ASSERT_TRUE(best.has_value());
        const std::vector<int> start = rowMajorStart(c.graph->matrix.n);
        // Several threads must reach the same optimum and proof as one, also where symmetric
        // layouts are skipped.
        for (const int threads : {1, 3}) {
            gridlp_search_options options;
            gridlp_default_search_options(&options);
            options.timeLimit = 0.0;
            options.threads = threads;
            options.gridSide = c.side;
            options.startCells = start.data();
            const Result result = exactSearch(*c.graph, options);
            expectLayout(*c.graph, c.side, result);
            EXPECT_EQ(result.report.cost, best->cost);
            EXPECT_TRUE(result.report.provenOptimal);
        }
    }
}

// Both stops are due almost from the start, so the given layout may be all the search has to
// return. Whatever it reached, the optimum must lie between the reported bound and the reported
// cost.
TEST(ExactSearch, StoppedEarlyKeepsALayoutAndABoundBelowTheOptimum) {
    const Case c{"9 nodes fill 3 x 3", 9, 3, 0.5, 3, false, 11};
    const Graph graph = randomGraph(c);
    const auto best = gridlp::testing::leastCost(graph.matrix, c.side);
    ASSERT_TRUE(best.has_value());
    const std::vector<int> start = rowMajorStart(c.nodes);
    // The flag is set before the call, so the search meets it at its first look. It is volatile to
    // match the option's pointer type.
    const volatile int cancelled = 1;
    struct Stop {
        std::string name;
        double timeLimit;
        const volatile int* cancel;
        int reason;
    };
    for (const Stop& stop : {Stop{"tiny time limit", 1e-9, nullptr, GRIDLP_SEARCH_STOP_TIME},
                             Stop{"cancel flag set", 0.0, &cancelled, GRIDLP_SEARCH_STOP_CANCEL}})
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(stop.name);
        SCOPED_TRACE(std::to_string(threads) + " threads");
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.threads = threads;
        options.timeLimit = stop.timeLimit;
        options.cancel = stop.cancel;
        options.gridSide = c.side;
        options.startCells = start.data();
        const Result result = exactSearch(graph, options);
        expectLayout(graph, c.side, result);
        EXPECT_EQ(result.report.stopReason, stop.reason);
        EXPECT_FALSE(result.report.provenOptimal);
        // No tolerance is needed: the weights are whole, and a bound above the optimum by any
        // amount would be false.
        EXPECT_LE(result.report.lowerBound, best->cost);
        EXPECT_GE(result.report.cost, best->cost);
    }
}

TEST(ExactSearch, RefusesBadInput) {
    Graph nanWeight(4);
    // Ordered comparisons with NaN are false, so a check such as w < 0 would let this weight
    // through.
    nanWeight.add(0, 1, 1.0), nanWeight.add(1, 2, std::nan(""));
    Graph cycle(5);
    for (int v = 0; v < 5; ++v) cycle.add(v, (v + 1) % 5, 1.0);
    struct BadCase {
        std::string name;
        const Graph* graph;
        int side;
    };
    // Five nodes can't fit on the four cells of a 2 x 2 grid.
    for (const BadCase& bad : {BadCase{"NaN weight", &nanWeight, 0}, BadCase{"grid too small", &cycle, 2}}) {
        SCOPED_TRACE(bad.name);
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.gridSide = bad.side;
        const Result result = exactSearch(*bad.graph, options);
        EXPECT_EQ(result.status, GRIDLP_ERROR_ARGUMENT);
        // A refusal must also say why: the report's message has to be filled in along with the
        // error status.
        EXPECT_STRNE(result.report.message, "");
    }
}

}  // namespace
