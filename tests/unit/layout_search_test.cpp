// The layout search and the lower bound, through the C calls a host uses:
// layouts are valid and priced right, searches are repeatable, budgets are
// kept, small graphs reach the exhaustive optimum and bad input is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "gridlp/layout_search.h"
#include "support/edge_list.h"
#include "support/graph_tables.h"
#include "support/placement_search.h"
#include "support/time_budget.h"

namespace {

using gridlp::testing::Matrix;

using gridlp::testing::EdgeList;

// The k x k grid graph with its nodes numbered in a shuffled order, so that
// node numbers say nothing of the layout. Its least cost is its edge count.
Matrix scrambledGrid(int k, unsigned seed) {
    std::vector<int> label(static_cast<std::size_t>(k * k));
    for (int v = 0; v < k * k; ++v) label[v] = v;
    // label[p] is the node at position p of the ordered grid. StartLayoutIsWhereTheSearchBegins
    // repeats this shuffle with the same seed to find the optimal layout again, so the two must
    // change together.
    std::shuffle(label.begin(), label.end(), std::mt19937(seed));
    Matrix matrix(k * k);
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) {
            // Linking only to the right and downwards enters each edge once: k = 4 gives 2 x 4 x 3
            // = 24 edges, the cost the tests expect.
            if (c + 1 < k) matrix.edge(label[r * k + c], label[r * k + c + 1]);
            if (r + 1 < k) matrix.edge(label[r * k + c], label[(r + 1) * k + c]);
        }
    return matrix;
}

// With n of 0 or 1 the loop adds no edge.
Matrix pathGraph(int n, double weight) {
    Matrix matrix(n);
    for (int v = 0; v + 1 < n; ++v) matrix.edge(v, v + 1, weight);
    return matrix;
}

// Needs n of at least 3, or the closing edge would fall on a pair the path already joins. It
// weighs 2 against the path's 1, so the edges are not interchangeable: for 11 nodes the weights
// add up to 10 + 2 = 12.
Matrix cycleGraph(int n) {
    Matrix matrix = pathGraph(n, 1.0);
    matrix.edge(0, n - 1, 2.0);
    return matrix;
}

// Two triangles and a path, with nodes of no edge among them.
Matrix scatteredGraph() {
    // Nodes 3, 4, 8 and 13 have no edge but still need cells of their own. Their numbers lie
    // between the components, so a search that drops or renumbers them must map its result back
    // correctly.
    Matrix matrix(14);
    matrix.edge(0, 1), matrix.edge(1, 2), matrix.edge(0, 2, 3.0);
    matrix.edge(5, 6, 2.0), matrix.edge(6, 7), matrix.edge(5, 7);
    matrix.edge(9, 10), matrix.edge(10, 11), matrix.edge(11, 12, 0.5);
    return matrix;
}

// Reads only the entries above the diagonal. The edge-list calls add up repeated pairs, so listing
// both halves of the matrix would double each weight.
EdgeList edgesOf(const Matrix& matrix) {
    EdgeList edges;
    for (int i = 0; i < matrix.n; ++i)
        for (int j = i + 1; j < matrix.n; ++j)
            if (matrix.values[static_cast<std::size_t>(i) * matrix.n + j] != 0.0)
                edges.add(i, j, matrix.values[static_cast<std::size_t>(i) * matrix.n + j]);
    return edges;
}

// A time limit of 0 leaves effort as the only budget, so the result does not hang on the speed of
// the machine. The tests of repeatability depend on that.
gridlp_search_options effortOptions(long long effort, int threads, unsigned long long seed = 1) {
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.timeLimit = 0.0;
    options.effort = effort;
    options.threads = threads;
    options.seed = seed;
    return options;
}

struct Search {
    // No call is expected to return -1, so a status that was never set cannot pass for GRIDLP_OK.
    int status = -1;
    std::vector<int> cells;
    gridlp_search_report report{};
};

Search searchMatrix(const Matrix& matrix, const gridlp_search_options& options) {
    Search search;
    // No cell has the number -7: an entry the search leaves unwritten fails the range check of
    // expectValidLayout, and BadInputGetsACodeAndAMessage uses it to see that a refused call wrote
    // nothing.
    search.cells.assign(static_cast<std::size_t>(matrix.n), -7);
    // The node count is passed twice, as row stride and as size, because Matrix stores its rows
    // without gaps.
    search.status = gridlp_search_layout(matrix.values.data(), matrix.n, matrix.n, &options, search.cells.data(),
                                         &search.report);
    return search;
}

Search searchEdges(int n, const EdgeList& edges, const gridlp_search_options& options) {
    Search search;
    search.cells.assign(static_cast<std::size_t>(n), -7);
    search.status = gridlp_search_layout_edges(n, static_cast<long long>(edges.from.size()), edges.from.data(),
                                               edges.to.data(), edges.weight.data(), &options, search.cells.data(),
                                               &search.report);
    return search;
}

// Every node on its own cell of the side x side grid.
void expectValidLayout(const std::vector<int>& cells, int side) {
    // insert reports false for a cell already in the set, which is how a doubly used cell is
    // found.
    std::set<int> used;
    for (int cell : cells) {
        EXPECT_GE(cell, 0);
        EXPECT_LT(cell, side * side);
        EXPECT_TRUE(used.insert(cell).second) << "cell " << cell << " holds two nodes";
    }
}

struct GraphCase {
    std::string name;
    Matrix matrix;
};

// The graph without nodes is there for the empty arrays: data() of an empty vector may be null,
// and the calls must still succeed. The others cover a single node, no edges, unequal weights and
// several components.
std::vector<GraphCase> layoutCases() {
    return {
        {"no nodes", Matrix(0)},
        {"one node", Matrix(1)},
        {"no edges", Matrix(6)},
        {"path of 12, weight 1.5", pathGraph(12, 1.5)},
        {"odd cycle of 11", cycleGraph(11)},
        {"hub of 12 leaves", gridlp::testing::hubGraph(12, 4, 6, true, 3)},
        {"random weighted 30", gridlp::testing::randomWeightedGraph(30, 0.3, false, 5)},
        {"scattered components", scatteredGraph()},
        {"scrambled 5 x 5 grid", scrambledGrid(5, 2)},
    };
}

TEST(LayoutSearch, LayoutIsValidAndPricedFromItsCells) {
    for (const GraphCase& test : layoutCases()) {
        SCOPED_TRACE(test.name);
        const int side = gridlp::gridSideFor(test.matrix.n);
        for (int threads : {1, 3}) {
            const Search matrixSearch = searchMatrix(test.matrix, effortOptions(20000, threads));
            // The same graph goes through both entry points, and each result is judged on its own;
            // EdgeListAndMatrixAgree compares the two with each other.
            const Search edgeSearch = searchEdges(test.matrix.n, edgesOf(test.matrix), effortOptions(20000, threads));
            for (const Search* search : {&matrixSearch, &edgeSearch}) {
                ASSERT_EQ(search->status, GRIDLP_OK) << search->report.message;
                EXPECT_EQ(search->report.gridSide, side);
                expectValidLayout(search->cells, side);
                // The cost is worked out again from the cells and the original matrix, so a search
                // that loses track of its cost while moving nodes is caught.
                const double recomputed = gridlp::testing::layoutCost(test.matrix, side, search->cells);
                // Relative for costs above 1 and absolute below, so that a graph without edges,
                // whose cost is 0, does not ask for a tolerance of 0.
                EXPECT_NEAR(search->report.cost, recomputed, 1e-12 * std::max(1.0, recomputed));
                EXPECT_LE(search->report.lowerBound, search->report.cost + 1e-9);
                // Compared without slack, unlike the line before: the flag must agree exactly with
                // the two reported numbers.
                EXPECT_EQ(search->report.provenOptimal != 0, search->report.cost <= search->report.lowerBound);
                EXPECT_STREQ(search->report.message, "");
            }
        }
    }
}

// A random tree: every node after the first joins an earlier one.
EdgeList randomTree(int nodes, unsigned seed) {
    std::mt19937 random(seed);
    EdgeList edges;
    // Joining an earlier node rules out cycles and leaves one component, with nodes - 1 edges.
    // Weights run through 1, 2 and 3. Standard libraries may draw different trees from one seed,
    // which does no harm here, as two searches of the same tree are compared.
    for (int v = 1; v < nodes; ++v) edges.add(v, std::uniform_int_distribution<int>(0, v - 1)(random), 1.0 + v % 3);
    return edges;
}

TEST(LayoutSearch, SameSeedAndEffortGiveTheSameLayout) {
    // The graph must be one whose bound is not met, or the runs would end early and the stop
    // reason and the number of moves below would differ.
    const Matrix matrix = gridlp::testing::randomWeightedGraph(40, 0.15, false, 11);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const Search first = searchMatrix(matrix, effortOptions(50000, threads, 99));
        const Search second = searchMatrix(matrix, effortOptions(50000, threads, 99));
        ASSERT_EQ(first.status, GRIDLP_OK);
        ASSERT_EQ(second.status, GRIDLP_OK);
        // Equal cells are a stronger demand than equal cost: two layouts of the same cost, such as
        // mirror images, would fail here.
        EXPECT_EQ(first.cells, second.cells);
        EXPECT_EQ(first.report.cost, second.report.cost);
        EXPECT_EQ(first.report.stopReason, GRIDLP_SEARCH_STOP_EFFORT);
        // Effort is spent per thread, not shared: 50000 with 4 threads makes 200000 moves.
        EXPECT_EQ(first.report.moves, 50000LL * threads);
    }
    // Large enough that the global start tries its angles on several threads.
    const EdgeList tree = randomTree(1200, 6);
    const Search first = searchEdges(1200, tree, effortOptions(20000, 4, 7));
    const Search second = searchEdges(1200, tree, effortOptions(20000, 4, 7));
    ASSERT_EQ(first.status, GRIDLP_OK) << first.report.message;
    EXPECT_EQ(first.cells, second.cells);
    EXPECT_EQ(first.report.cost, second.report.cost);
}

// Runs stop as soon as one of them meets the bound; which run's layout is
// returned must not depend on when the others noticed.
TEST(LayoutSearch, StoppingAtTheBoundKeepsTheResultRepeatable) {
    const Matrix matrix = scrambledGrid(4, 8);
    std::vector<int> firstCells;
    for (int repeat = 0; repeat < 5; ++repeat) {
        // Six threads race to the bound, and the repeats give their timing a chance to vary.
        const Search search = searchMatrix(matrix, effortOptions(200000, 6, 4));
        ASSERT_EQ(search.status, GRIDLP_OK);
        // The bound is the edge count, 2 x 4 x 3 = 24. Unit weights add up exactly, so the
        // comparison needs no tolerance.
        EXPECT_EQ(search.report.cost, 24.0);
        EXPECT_TRUE(search.report.provenOptimal);
        EXPECT_EQ(search.report.stopReason, GRIDLP_SEARCH_STOP_BOUND);
        // The first round sets the reference and compares it with itself; only the later four can
        // fail on the next line.
        if (repeat == 0) firstCells = search.cells;
        EXPECT_EQ(search.cells, firstCells);
    }
}

TEST(LayoutSearch, KeepsItsTimeBudget) {
    // Dense enough that the search should not prove its layout optimal, since meeting the bound
    // would end it before the time limit and change the stop reason.
    const Matrix matrix = gridlp::testing::randomWeightedGraph(150, 0.1, false, 21);
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.timeLimit = 0.3;
    options.threads = 2;
    const auto start = std::chrono::steady_clock::now();
    const Search search = searchMatrix(matrix, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(search.status, GRIDLP_OK) << search.report.message;
    // Ten times the limit, scaled for slow builds: this catches a search that ignores its clock,
    // not one that overshoots a little.
    EXPECT_LT(seconds, 3.0 * gridlp::testing::timeBudgetScale());
    EXPECT_EQ(search.report.stopReason, GRIDLP_SEARCH_STOP_TIME);
    expectValidLayout(search.cells, search.report.gridSide);
}

TEST(LayoutSearch, CancelFlagStopsTheSearch) {
    const Matrix matrix = gridlp::testing::randomWeightedGraph(60, 0.2, false, 3);
    // Set before the call, so the test needs no second thread and no timing of its own.
    volatile int cancel = 1;
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    // Far above the 5 seconds allowed below, so an early return can only be due to the flag, not
    // to the clock.
    options.timeLimit = 60.0;
    options.threads = 2;
    options.cancel = &cancel;
    const auto start = std::chrono::steady_clock::now();
    const Search search = searchMatrix(matrix, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Cancelling is not an error: the call succeeds and still hands back a complete layout.
    ASSERT_EQ(search.status, GRIDLP_OK);
    EXPECT_LT(seconds, 5.0 * gridlp::testing::timeBudgetScale());
    EXPECT_EQ(search.report.stopReason, GRIDLP_SEARCH_STOP_CANCEL);
    expectValidLayout(search.cells, search.report.gridSide);
}

struct SmallCase {
    std::string name;
    Matrix matrix;
    int side;
};

// Small enough to try every placement.
std::vector<SmallCase> exhaustiveCases() {
    Matrix star(6);
    // The leaves weigh 1 to 5, so it matters which of them get the four cells next to the hub.
    for (int leaf = 1; leaf < 6; ++leaf) star.edge(0, leaf, leaf);
    Matrix heavyTriangle = pathGraph(5, 1.0);
    // The heavy chord closes a triangle on nodes 0, 1 and 2. A square grid has no three cells that
    // are all neighbours, so one of the three edges must be longer than 1.
    heavyTriangle.edge(0, 2, 4.0), heavyTriangle.edge(1, 4, 0.75);
    return {
        {"weighted star of 5 leaves", star, 4},
        {"path with chords", heavyTriangle, 4},
        {"random 5", gridlp::testing::randomWeightedGraph(5, 0.8, false, 7), 4},
        {"random 7 on a 3 x 3 grid", gridlp::testing::randomWeightedGraph(7, 0.6, false, 9), 3},
        {"complete 7 on a 3 x 3 grid", gridlp::testing::completeGraph(7, 1.0), 3},
        {"random 8 on a 3 x 3 grid", gridlp::testing::randomWeightedGraph(8, 0.5, false, 13), 3},
    };
}

// Compares the search with an independent count over the placements. That stays affordable only
// for such sizes: 6 nodes on 16 cells have 16 x 15 x 14 x 13 x 12 x 11 = 5765760 placements, and 8
// nodes on 9 cells have 362880.
TEST(LayoutSearch, ReachesTheExhaustiveOptimumAndTheBoundStaysBelowIt) {
    for (const SmallCase& test : exhaustiveCases()) {
        SCOPED_TRACE(test.name);
        const auto optimum = gridlp::testing::leastCost(test.matrix, test.side);
        ASSERT_TRUE(optimum.has_value());
        gridlp_search_options options = effortOptions(100000, 2);
        // The side is set by hand because the sizing rule would give 7 or 8 nodes a side of 4, not
        // the tighter 3 x 3 grid of the cases.
        options.gridSide = test.side;
        const Search search = searchMatrix(test.matrix, options);
        ASSERT_EQ(search.status, GRIDLP_OK) << search.report.message;
        // Checked from both sides: a cost above the optimum means a poor search, a cost below it a
        // wrongly priced or invalid layout.
        EXPECT_NEAR(search.report.cost, optimum->cost, 1e-9 * std::max(1.0, optimum->cost));
        EXPECT_LE(search.report.lowerBound, optimum->cost + 1e-9);

        const EdgeList edges = edgesOf(test.matrix);
        // With weights of 0 or more no true bound is negative, so -1 shows a call that did not
        // write its result.
        double bound = -1.0;
        ASSERT_EQ(gridlp_layout_lower_bound_edges(test.matrix.n, static_cast<long long>(edges.from.size()),
                                                  edges.from.data(), edges.to.data(), edges.weight.data(), test.side,
                                                  &bound, nullptr),
                  GRIDLP_OK);
        // Exactly equal: the search and the separate call must reach the bound by the same
        // arithmetic, not merely come close.
        EXPECT_EQ(bound, search.report.lowerBound);
    }
}

TEST(LayoutSearch, LowerBoundsWorkedOutByHand) {
    struct Case {
        std::string name;
        Matrix matrix;
        int side;
        double bound;
    };
    Matrix star(9);
    for (int leaf = 1; leaf < 9; ++leaf) star.edge(0, leaf);
    Matrix fiveStar(6), lightFiveStar(6);
    // The two stars differ only in weight. With 1.5 the cost need not be a whole number, so the
    // rounding up that lifts the first star's bound from 5.5 to 6 does not apply.
    for (int leaf = 1; leaf < 6; ++leaf) fiveStar.edge(0, leaf), lightFiveStar.edge(0, leaf, 1.5);
    Matrix pentagon(5);
    // Edge v weighs v + 1, so the weights add up to 15 and the lightest is 1.
    for (int v = 0; v < 5; ++v) pentagon.edge(v, (v + 1) % 5, v + 1.0);
    Matrix heavyPath(3);
    heavyPath.edge(0, 1, 2.0), heavyPath.edge(1, 2, 1.0);
    const std::vector<Case> cases = {
        // The hub's 8 edges at best: 4 cells at distance 1 and 4 at 2 from
        // the centre of a 4 x 4 grid. The star row of the edge-length LP
        // gives the hub all of each edge's weight: 12, the optimum.
        {"star of 8 leaves, side 4", star, 4, 12.0},
        // On a 3 x 3 grid the hub has a cell of its own only in the centre
        // when every leaf sits in the ring: the assignment bound reaches
        // the optimum, the hub's distances 4 x 1 + 4 x 2.
        {"star of 8 leaves, side 3", star, 3, 12.0},
        {"path: the sum of the weights", heavyPath, 3, 3.0},
        // The grid is bipartite: an odd cycle has an edge two steps long, at
        // best its lightest.
        {"odd cycle, weights 1 to 5", pentagon, 3, 15.0 + 1.0},
        // Hub 4 x 1 + 1 x 2, leaves 5 x 1: 5.5, and a whole-weight layout
        // costs a whole number.
        {"star of 5 leaves, whole weights", fiveStar, 3, 6.0},
        // The hub's star row alone: 1.5 x (4 x 1 + 2), the optimum.
        {"star of 5 leaves weighing 1.5", lightFiveStar, 3, 9.0},
        {"no edges", Matrix(4), 0, 0.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const EdgeList edges = edgesOf(test.matrix);
        double bound = -1.0;
        gridlp_search_report report;
        ASSERT_EQ(gridlp_layout_lower_bound_edges(test.matrix.n, static_cast<long long>(edges.from.size()),
                                                  edges.from.data(), edges.to.data(), edges.weight.data(), test.side,
                                                  &bound, &report),
                  GRIDLP_OK)
            << report.message;
        // Bounds are compared with the exact value, not just from above: a bound that becomes
        // weaker fails here although it would still be valid.
        EXPECT_DOUBLE_EQ(bound, test.bound);
    }
}

// Scrambled grids are laid out optimally from their global picture; the
// search then knows it from the bound and stops.
TEST(LayoutSearch, ScrambledGridReachesItsEdgeCount) {
    for (int k : {7, 12}) {
        SCOPED_TRACE(k);
        const Matrix matrix = scrambledGrid(k, static_cast<unsigned>(k));
        // The sizing rule gives 49 nodes a side of 8 and 144 nodes a side of 13, one more than the
        // graph needs, so the optimum can sit in several places. The effort is only a ceiling, as
        // the stop reason must be the bound.
        const Search search = searchEdges(matrix.n, edgesOf(matrix), effortOptions(2000000, 2));
        ASSERT_EQ(search.status, GRIDLP_OK);
        // k rows and k columns of k - 1 edges each: 84 for k = 7 and 264 for k = 12.
        EXPECT_EQ(search.report.cost, 2.0 * k * (k - 1));
        EXPECT_TRUE(search.report.provenOptimal);
        EXPECT_EQ(search.report.stopReason, GRIDLP_SEARCH_STOP_BOUND);
    }
}

TEST(LayoutSearch, StartLayoutIsWhereTheSearchBegins) {
    // A scrambled 3 x 3 grid, too small for the global picture: handed its
    // optimal layout, the search has nothing to do.
    const Matrix matrix = scrambledGrid(3, 5);
    std::vector<int> start(9);
    std::vector<int> label(9);
    for (int v = 0; v < 9; ++v) label[v] = v;
    // Must match the shuffle in scrambledGrid, seed included; otherwise start would be the optimal
    // layout of some other numbering.
    std::shuffle(label.begin(), label.end(), std::mt19937(5));
    // Nine nodes get a side of 4, so rows start 4 cells apart: position 5 is row 1, column 2, and
    // goes to cell 1 x 4 + 2 = 6.
    for (int position = 0; position < 9; ++position) start[label[position]] = (position / 3) * 4 + position % 3;
    // An effort of 1 leaves no room to find the layout by searching, so the cost of 12 must come
    // from the start.
    gridlp_search_options options = effortOptions(1, 1);
    options.startCells = start.data();
    const Search search = searchMatrix(matrix, options);
    ASSERT_EQ(search.status, GRIDLP_OK);
    EXPECT_EQ(search.report.cost, 12.0);
    // The start itself comes back, not a mirrored or shifted layout of the same cost.
    EXPECT_EQ(search.cells, start);
    EXPECT_EQ(search.report.stopReason, GRIDLP_SEARCH_STOP_BOUND);
}

// Pairs given twice add up before the threshold, self-loops count nothing,
// and the order of an edge's ends does not matter: the matrix of the summed
// pairs gives the same search.
TEST(LayoutSearch, EdgeListAndMatrixAgree) {
    EdgeList edges;
    edges.add(0, 1, 0.3), edges.add(1, 0, 0.3);  // 0.6: an edge
    edges.add(2, 3, 0.4), edges.add(3, 2, 0.05); // 0.45: none
    edges.add(4, 4, 5.0);                        // self-loop
    Matrix matrix(14);
    // 0.3 + 0.3 doubles a floating-point number, which is exact and equals the literal 0.6. That
    // lets the costs below be compared without a tolerance.
    matrix.edge(0, 1, 0.6);
    const Matrix rest = gridlp::testing::randomWeightedGraph(14, 0.3, false, 17);
    for (int i = 0; i < 14; ++i)
        for (int j = i + 1; j < 14; ++j) {
            const double w = rest.values[static_cast<std::size_t>(i) * 14 + j];
            // Weights under the threshold are left out on both sides. The pairs 0-1 and 2-3 are
            // skipped because their sums are fixed above: any weight added to the edge list would
            // change 0.6, or could lift 0.45 over the threshold.
            if (w < 0.5 || (i == 0 && j == 1) || (i == 2 && j == 3)) continue;
            matrix.edge(i, j, w);
            // Listed with the larger node first, the opposite of the matrix call, to test that the
            // order of the ends is ignored.
            edges.add(j, i, w);
        }
    for (int threads : {1, 3}) {
        const Search fromEdges = searchEdges(14, edges, effortOptions(30000, threads, 5));
        const Search fromMatrix = searchMatrix(matrix, effortOptions(30000, threads, 5));
        ASSERT_EQ(fromEdges.status, GRIDLP_OK) << fromEdges.report.message;
        ASSERT_EQ(fromMatrix.status, GRIDLP_OK);
        // With one seed, equal cells mean that both entry points hand the search the same graph,
        // not just graphs of equal cost.
        EXPECT_EQ(fromEdges.cells, fromMatrix.cells);
        EXPECT_EQ(fromEdges.report.cost, fromMatrix.report.cost);
        EXPECT_EQ(fromEdges.report.lowerBound, fromMatrix.report.lowerBound);
    }
}

TEST(LayoutSearch, BadInputGetsACodeAndAMessage) {
    const Matrix path = pathGraph(5, 1.0);
    Matrix nan = path;
    nan.edge(1, 3, std::numeric_limits<double>::quiet_NaN());
    Matrix infinite = path;
    // Sets a single entry, row 0 and column 4, while its mirror entry stays finite; the message
    // must still name both nodes.
    infinite.at(0, 4) = std::numeric_limits<double>::infinity();
    // Five nodes get a 4 x 4 grid, so the last valid cell is 15 and 16 is the first one outside.
    const int outside[5] = {0, 1, 2, 3, 16};
    const int twice[5] = {0, 1, 2, 1, 4};
    struct Case {
        std::string name;
        Matrix matrix;
        // A plain function pointer, so the lambdas in the table cannot capture anything. That is
        // why the start arrays have a field of their own.
        void (*adjust)(gridlp_search_options&);
        const int* start;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no budget", path, [](gridlp_search_options& o) { o.timeLimit = 0, o.effort = 0; }, nullptr,
         GRIDLP_ERROR_ARGUMENT, "no budget"},
        {"negative time", path, [](gridlp_search_options& o) { o.timeLimit = -1; }, nullptr, GRIDLP_ERROR_ARGUMENT,
         "time limit"},
        {"NaN time", path, [](gridlp_search_options& o) { o.timeLimit = std::nan(""); }, nullptr,
         GRIDLP_ERROR_ARGUMENT, "time limit"},
        {"infinite time", path, [](gridlp_search_options& o) { o.timeLimit = HUGE_VAL; }, nullptr,
         GRIDLP_ERROR_ARGUMENT, "time limit"},
        {"negative effort", path, [](gridlp_search_options& o) { o.effort = -5; }, nullptr, GRIDLP_ERROR_ARGUMENT,
         "effort"},
        {"negative threads", path, [](gridlp_search_options& o) { o.threads = -1; }, nullptr, GRIDLP_ERROR_ARGUMENT,
         "thread"},
        {"grid too small", path, [](gridlp_search_options& o) { o.gridSide = 2; }, nullptr, GRIDLP_ERROR_ARGUMENT,
         "fewer than the 5 nodes"},
        {"NaN weight", nan, [](gridlp_search_options&) {}, nullptr, GRIDLP_ERROR_ARGUMENT,
         "nodes 1 and 3 is not a finite number"},
        {"infinite weight", infinite, [](gridlp_search_options&) {}, nullptr, GRIDLP_ERROR_ARGUMENT,
         "nodes 0 and 4 is not a finite number"},
        {"start outside the grid", path, [](gridlp_search_options&) {}, outside, GRIDLP_ERROR_ARGUMENT,
         "node 4 on cell 16, outside the grid of 16 cells"},
        {"start with a shared cell", path, [](gridlp_search_options&) {}, twice, GRIDLP_ERROR_ARGUMENT,
         "nodes 1 and 3 on the same cell 1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from options that would be accepted and spoils one thing. The negative
        // time limit, for instance, comes with a valid effort, so it cannot be reported as a
        // missing budget.
        gridlp_search_options options = effortOptions(1000, 1);
        test.adjust(options);
        options.startCells = test.start;
        const Search search = searchMatrix(test.matrix, options);
        EXPECT_EQ(search.status, test.status);
        // Only the telling part of the message is looked for, so the wording around it may change.
        EXPECT_NE(std::string(search.report.message).find(test.message), std::string::npos) << search.report.message;
        EXPECT_EQ(search.cells, std::vector<int>(5, -7)) << "cells written on failure";
    }
}

TEST(LayoutSearch, GraphsTooLargeForMemoryAreRefusedBeforeAllocating) {
    const gridlp_search_options options = effortOptions(1000, 1);
    // The arrays hold one element while the calls claim vastly more. The size check must therefore
    // come before any read of the edges or the matrix, or the calls would run past their ends.
    int cells[1];
    gridlp_search_report report;
    // Never read: the size alone is refused.
    const int from[1] = {0}, to[1] = {1};
    const double weight[1] = {1.0};
    EXPECT_EQ(gridlp_search_layout_edges(2000, 1LL << 50, from, to, weight, &options, cells, &report),
              GRIDLP_ERROR_MEMORY);
    EXPECT_NE(std::string(report.message).find("of working storage, more than the"), std::string::npos)
        << report.message;
    const double matrix[1] = {0.0};
    // 40000000 nodes mean 1.6e15 matrix entries, so the product must be formed in a type wider
    // than int.
    EXPECT_EQ(gridlp_search_layout(matrix, 40000000, 40000000, &options, cells, &report), GRIDLP_ERROR_MEMORY);
    EXPECT_NE(std::string(report.message).find("40000000 nodes needs"), std::string::npos) << report.message;
    // A grid whose cells an int cannot number.
    EXPECT_EQ(gridlp_search_layout_edges(2147483647, 0, nullptr, nullptr, nullptr, &options, cells, &report),
              GRIDLP_ERROR_ARGUMENT);
    // The sizing rule gives this count a side of 46342, and 46342 x 46342 = 2147580964 is above
    // the largest int, 2147483647. The null edge arrays are no error here, as there are 0 edges.
    EXPECT_NE(std::string(report.message).find("more cells than the search can number"), std::string::npos)
        << report.message;
    double bound = 0.0;
    EXPECT_EQ(gridlp_layout_lower_bound_edges(2000, 1LL << 50, from, to, weight, 0, &bound, &report),
              GRIDLP_ERROR_MEMORY);
}

TEST(LayoutSearch, NullPointersAndBadEdgesAreArgumentErrors) {
    const gridlp_search_options options = effortOptions(1000, 1);
    int cells[3];
    gridlp_search_report report;
    // Edge 1 joins nodes 1 and 3: outside a graph of 3 nodes but valid in one of 4. The case with
    // the NaN weight therefore asks for 4 nodes, so that the weight is what gets refused.
    const int from[2] = {0, 1}, to[2] = {1, 3};
    const double weight[2] = {1.0, 1.0};
    const double nanWeight[2] = {1.0, std::nan("")};
    struct Case {
        std::string name;
        int status;
        std::string message;
    };
    // The calls run while this list is built, before the loop looks at any status. Cases that are
    // not about edge 1 pass an edge count of 1 or less, which keeps its bad end out of them. In
    // the last case the stride of 1 comes before the node count of 2, so a row is shorter than its
    // nodes need.
    const std::vector<Case> cases = {
        {"no options", gridlp_search_layout_edges(3, 1, from, to, weight, nullptr, cells, &report), "no search options"},
        {"no cells", gridlp_search_layout_edges(3, 1, from, to, weight, &options, nullptr, &report), "no array"},
        {"no edge arrays", gridlp_search_layout_edges(3, 1, nullptr, to, weight, &options, cells, &report), "no edge"},
        {"negative nodes", gridlp_search_layout_edges(-1, 0, from, to, weight, &options, cells, &report), "negative"},
        {"negative edges", gridlp_search_layout_edges(3, -1, from, to, weight, &options, cells, &report), "negative"},
        {"node outside", gridlp_search_layout_edges(3, 2, from, to, weight, &options, cells, &report),
         "edge 1 names a node outside 0..2"},
        {"NaN edge weight", gridlp_search_layout_edges(4, 2, from, to, nanWeight, &options, cells, &report),
         "edge 1 is not a finite number"},
        {"no matrix", gridlp_search_layout(nullptr, 3, 3, &options, cells, &report), "no weight matrix"},
        {"short stride", gridlp_search_layout(weight, 1, 2, &options, cells, &report), "row stride"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.status, GRIDLP_ERROR_ARGUMENT);
    }
    // The message is the last call's: check each on its own.
    EXPECT_EQ(gridlp_search_layout_edges(3, 2, from, to, weight, &options, cells, &report), GRIDLP_ERROR_ARGUMENT);
    EXPECT_NE(std::string(report.message).find("edge 1 names a node outside 0..2"), std::string::npos);
    EXPECT_EQ(gridlp_search_layout_edges(4, 2, from, to, nanWeight, &options, cells, &report), GRIDLP_ERROR_ARGUMENT);
    EXPECT_NE(std::string(report.message).find("edge 1 is not a finite number"), std::string::npos);
    double bound;
    EXPECT_EQ(gridlp_layout_lower_bound_edges(3, 1, from, to, weight, 0, nullptr, &report), GRIDLP_ERROR_ARGUMENT);
    // A side of 1 offers a single cell for 3 nodes. The call before it has a usable side and fails
    // only for want of a place to put the bound.
    EXPECT_EQ(gridlp_layout_lower_bound_edges(3, 1, from, to, weight, 1, &bound, &report), GRIDLP_ERROR_ARGUMENT);
}

}  // namespace
