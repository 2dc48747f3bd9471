// The lower bounds, each method on its own: below the exhaustive optimum of
// small graphs and the best layout the search finds, equal to hand-worked and
// published values, safe at the edges of doubles, and prompt when stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "gridlp/layout_search.h"
#include "search/assignment.h"
#include "search/lower_bound.h"
#include "search/sparse_graph.h"
#include "support/graph_tables.h"
#include "support/placement_search.h"

namespace {

using gridlp::GridShape;
using gridlp::search::BoundLimits;
using gridlp::search::MethodBound;
using gridlp::search::SparseGraph;
using gridlp::testing::Matrix;

SparseGraph graphOf(const Matrix& matrix) { return gridlp::search::graphFromMatrix(matrix.values.data(), matrix.n, matrix.n); }

Matrix randomWholeGraph(int nodes, double edgeChance, int heaviest, unsigned seed) {
    std::mt19937 random(seed);
    Matrix matrix(nodes);
    for (int i = 0; i < nodes; ++i)
        for (int j = i + 1; j < nodes; ++j)
            if (std::uniform_real_distribution<double>(0.0, 1.0)(random) < edgeChance)
                matrix.edge(i, j, std::uniform_int_distribution<int>(1, heaviest)(random));
    return matrix;
}

const MethodBound* findMethod(const std::vector<MethodBound>& bounds, const std::string& name) {
    for (const MethodBound& bound : bounds)
        if (name == bound.method) return &bound;
    return nullptr;
}

struct SmallCase {
    std::string name;
    Matrix matrix;
    int side;
};

TEST(LowerBound, EveryMethodStaysBelowTheExhaustiveOptimum) {
    Matrix triangle(3), k4 = gridlp::testing::completeGraph(4, 1.0), k5 = gridlp::testing::completeGraph(5, 2.0);
    triangle.edge(0, 1), triangle.edge(1, 2), triangle.edge(0, 2, 2.0);
    Matrix star(7);
    for (int leaf = 1; leaf < 7; ++leaf) star.edge(0, leaf, leaf);
    const std::vector<SmallCase> cases = {
        {"triangle on 2 x 2", triangle, 2},
        {"K4 on 3 x 3", k4, 3},
        {"K5 weight 2 on 3 x 3", k5, 3},
        {"weighted star of 6 leaves on 3 x 3", star, 3},
        {"complete 8 on 3 x 3", gridlp::testing::completeGraph(8, 1.0), 3},
        {"dense whole 8 on 3 x 3", randomWholeGraph(8, 0.8, 9, 3), 3},
        {"dense whole 9 on 3 x 3", randomWholeGraph(9, 0.7, 5, 4), 3},
        {"random weighted 8 on 3 x 3", gridlp::testing::randomWeightedGraph(8, 0.7, false, 17), 3},
        {"sparse whole 6 on 4 x 4", randomWholeGraph(6, 0.4, 3, 5), 4},
    };
    for (const SmallCase& test : cases) {
        SCOPED_TRACE(test.name);
        const auto optimum = gridlp::testing::leastCost(test.matrix, test.side);
        ASSERT_TRUE(optimum.has_value());
        const SparseGraph graph = graphOf(test.matrix);
        const std::vector<MethodBound> bounds = gridlp::search::layoutBoundsByMethod(graph, GridShape::square(test.side), BoundLimits{});
        // The spectral bounds run on every graph this small.
        ASSERT_NE(findMethod(bounds, "eigenvalue"), nullptr);
        // The exhaustive optimum is itself a rounded sum: allow it an ulp or two.
        const double ceiling = optimum->cost * (1.0 + 1e-14);
        for (const MethodBound& bound : bounds) {
            SCOPED_TRACE(bound.method);
            EXPECT_LE(bound.value, ceiling);
        }
        EXPECT_LE(gridlp::search::layoutLowerBound(graph, GridShape::square(test.side), BoundLimits{}).value, ceiling);
    }
}

TEST(LowerBound, MethodsMatchHandWorkedValues) {
    struct Case {
        std::string name;
        Matrix matrix;
        int side;
        double bound;
        std::string method;
    };
    Matrix triangle(3);
    triangle.edge(0, 1), triangle.edge(1, 2), triangle.edge(0, 2);
    Matrix pentagon(5);
    for (int v = 0; v < 5; ++v) pentagon.edge(v, (v + 1) % 5, v + 1.0);
    const std::vector<Case> cases = {
        // Three unit edges and, the grid being bipartite, one of length 2.
        {"triangle", triangle, 2, 4.0, "odd cycles"},
        // Weights 15 and the lightest edge once more.
        {"odd cycle, weights 1 to 5", pentagon, 3, 16.0, "odd cycles"},
        // On the 2 x 2 grid every cell sees the other three at 1, 1 and 2:
        // 4 x 4 / 2 = 8, the square with its two diagonals. Odd cycles give
        // only 6 + 1.
        {"K4 on 2 x 2", gridlp::testing::completeGraph(4, 1.0), 2, 8.0, "stars"},
        // On 3 x 3 the centre sees four cells at 1: stars give only
        // 4 x 3 / 2, odd cycles 6 + 1; the K4's clique row of the edge-length
        // LP asks for its least packing, the 2 x 2 square: 8.
        {"K4 on 3 x 3", gridlp::testing::completeGraph(4, 1.0), 3, 8.0, "edge-length LP"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const gridlp::search::LayoutBound bound =
            gridlp::search::layoutLowerBound(graphOf(test.matrix), GridShape::square(test.side), BoundLimits{});
        EXPECT_EQ(bound.value, test.bound);
        EXPECT_EQ(bound.method, test.method);
    }
}

TEST(LowerBound, EveryMethodStaysBelowTheSearchedLayouts) {
    struct Case {
        std::string name;
        Matrix matrix;
    };
    const std::vector<Case> cases = {
        {"whole 10, chance 0.5", randomWholeGraph(10, 0.5, 10, 21)},
        {"whole 20, chance 0.3", randomWholeGraph(20, 0.3, 10, 22)},
        {"whole 30, chance 0.6", randomWholeGraph(30, 0.6, 4, 23)},
        {"weighted 25, chance 0.4", gridlp::testing::randomWeightedGraph(25, 0.4, false, 24)},
        {"whole 40, chance 0.15", randomWholeGraph(40, 0.15, 10, 25)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const int side = gridlp::gridSideFor(test.matrix.n);
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.timeLimit = 0.0;
        options.effort = 200000;
        options.threads = 2;
        std::vector<int> cells(static_cast<std::size_t>(test.matrix.n));
        gridlp_search_report report;
        ASSERT_EQ(gridlp_search_layout(test.matrix.values.data(), test.matrix.n, test.matrix.n, &options, cells.data(),
                                       &report),
                  GRIDLP_OK)
            << report.message;
        const double cost = gridlp::testing::layoutCost(test.matrix, side, cells);
        for (const MethodBound& bound : gridlp::search::layoutBoundsByMethod(graphOf(test.matrix), GridShape::square(side), BoundLimits{})) {
            SCOPED_TRACE(bound.method);
            EXPECT_LE(bound.value, cost * (1.0 + 1e-14));
        }
        EXPECT_LE(report.lowerBound, report.cost);
    }
}

// nug25 of QAPLIB: the 5 x 5 grid's distances and a flow matrix. Published
// (QAP units, twice a layout's cost): projected eigenvalue bound 3,190,
// convex quadratic program bound 3,261, optimum 3,744.
TEST(LowerBound, Nug25MatchesThePublishedBounds) {
    std::ifstream in(GRIDLP_TEST_DATA_DIR "/nug25.dat");
    ASSERT_TRUE(in) << "cannot read " GRIDLP_TEST_DATA_DIR "/nug25.dat";
    int n = 0;
    in >> n;
    ASSERT_EQ(n, 25);
    std::vector<double> first(625), second(625);
    for (double& x : first) in >> x;
    for (double& x : second) in >> x;
    ASSERT_TRUE(in);
    // The distance matrix is the one with (0, 1) = 1 and (0, 6) = 2.
    const std::vector<double>& flow = first[1] == 1.0 && first[6] == 2.0 ? second : first;
    const SparseGraph graph = gridlp::search::graphFromMatrix(flow.data(), 25, 25);
    const std::vector<MethodBound> bounds = gridlp::search::layoutBoundsByMethod(graph, GridShape::square(5), BoundLimits{});
    const MethodBound* eigenvalue = findMethod(bounds, "eigenvalue");
    const MethodBound* program = findMethod(bounds, "quadratic program");
    ASSERT_NE(eigenvalue, nullptr);
    ASSERT_NE(program, nullptr);
    // 3,190 is the bound rounded up: it lies in (3,189, 3,190].
    EXPECT_GT(eigenvalue->value, 3189.0 / 2.0);
    EXPECT_LE(eigenvalue->value, 3190.0 / 2.0);
    EXPECT_NEAR(program->value, 3261.0 / 2.0, 0.005 * 3261.0 / 2.0);
    const gridlp::search::LayoutBound best = gridlp::search::layoutLowerBound(graph, GridShape::square(5), BoundLimits{});
    EXPECT_STREQ(best.method, "quadratic program");
    EXPECT_EQ(best.value, std::ceil(program->value));
    EXPECT_LE(best.value, 3744.0 / 2.0);
}

TEST(LowerBound, StoppedLimitsGiveAPromptWeakerBound) {
    const Matrix matrix = randomWholeGraph(100, 0.3, 10, 31);
    const SparseGraph graph = graphOf(matrix);
    const double full = gridlp::search::layoutLowerBound(graph, GridShape::square(10), BoundLimits{}).value;
    volatile int cancel = 1;
    BoundLimits cancelled;
    cancelled.cancel = &cancel;
    BoundLimits expired;
    expired.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    for (const BoundLimits* limits : {&cancelled, &expired}) {
        const gridlp::search::LayoutBound bound = gridlp::search::layoutLowerBound(graph, GridShape::square(10), *limits);
        // The first method runs to its first look at the limits: every edge
        // is at least one step long.
        EXPECT_STREQ(bound.method, "odd cycles");
        EXPECT_EQ(bound.value, graph.totalWeight);
        EXPECT_LT(bound.value, full);
    }
}

// Least total of an injective assignment of rows to columns, by trying them all.
double bruteForceAssignment(const std::vector<double>& cost, int rows, int columns) {
    std::vector<int> order(static_cast<std::size_t>(columns));
    std::iota(order.begin(), order.end(), 0);
    double least = std::numeric_limits<double>::infinity();
    do {
        double total = 0.0;
        for (int i = 0; i < rows; ++i) total += cost[static_cast<std::size_t>(i) * columns + order[i]];
        least = std::min(least, total);
    } while (std::next_permutation(order.begin(), order.end()));
    return least;
}

TEST(Assignment, ReachesTheLeastTotalAndBoundsIt) {
    std::mt19937 random(8);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const int columns = 3 + trial % 5, rows = columns - trial % 2;
        std::vector<double> cost(static_cast<std::size_t>(rows) * columns);
        for (double& c : cost) c = std::uniform_int_distribution<int>(-20, 50)(random);
        const double least = bruteForceAssignment(cost, rows, columns);
        const gridlp::search::AssignmentResult result =
            gridlp::search::leastAssignment(cost, rows, columns, BoundLimits{});
        ASSERT_TRUE(result.complete);
        double total = 0.0;
        std::vector<char> taken(static_cast<std::size_t>(columns), 0);
        for (int i = 0; i < rows; ++i) {
            const int column = result.columnOf[static_cast<std::size_t>(i)];
            ASSERT_GE(column, 0);
            EXPECT_FALSE(taken[column]);
            taken[column] = 1;
            total += cost[static_cast<std::size_t>(i) * columns + column];
        }
        EXPECT_EQ(total, least);
        EXPECT_LE(result.lowerBound, least);
        EXPECT_GT(result.lowerBound, least - 1e-9);
    }
}

TEST(Assignment, BadCostsAndStoppedLimitsEndWithoutLooping) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> badCosts = {
        {1.0, inf, 2.0, 3.0},
        {1.0, std::nan(""), 2.0, 3.0},
        {1.0, 1e307, 2.0, 3.0},
    };
    for (const std::vector<double>& cost : badCosts) {
        const gridlp::search::AssignmentResult result = gridlp::search::leastAssignment(cost, 2, 2, BoundLimits{});
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.lowerBound, -inf);
    }
    // Cancelled before the first row: the bound is each row's least cost.
    const std::vector<double> cost = {4.0, 1.0, 3.0, 2.0, 0.0, 5.0, 3.0, 2.0, 2.0};
    volatile int cancel = 1;
    BoundLimits limits;
    limits.cancel = &cancel;
    const gridlp::search::AssignmentResult result = gridlp::search::leastAssignment(cost, 3, 3, limits);
    EXPECT_FALSE(result.complete);
    EXPECT_NEAR(result.lowerBound, 1.0 + 0.0 + 2.0, 1e-12);
    EXPECT_LE(result.lowerBound, bruteForceAssignment(cost, 3, 3));
}

TEST(LowerBound, OptimalOnlyWhenTheBoundReachesTheCost) {
    struct Case {
        double cost, bound;
        bool meets;
    };
    const std::vector<Case> cases = {
        {100.0, 100.0, true},
        {100.0, 100.5, true},
        {100.0, 99.999999999, false},
        // Within a relative 1e-9, which once passed for optimal.
        {1e15 + 2.0, 1e15, false},
        {2e15 + 153.0, 2e15, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.cost);
        EXPECT_EQ(gridlp::search::meetsBound(test.cost, test.bound), test.meets);
    }
}

// Graphs with edges of 1e15: costs near 2^53, where a relative tolerance
// once called a layout optimal with a cheaper one at hand.
TEST(LowerBound, HeavyEdgesAreOptimalOnlyAtTheOptimum) {
    struct Case {
        std::string name;
        int nodes;
        std::vector<int> from, to;
        std::vector<double> weight;
        double optimum;  // known from the graph's shape
    };
    // A path h0-h1-h2 of 1e15 beside a path of 14 unit edges: both lie
    // straight on the 5 x 5 grid, 2e15 + 13.
    Case paths{"heavy path beside a path of 14", 17, {0, 1}, {1, 2}, {1e15, 1e15}, 2e15 + 13.0};
    for (int v = 3; v < 16; ++v) paths.from.push_back(v), paths.to.push_back(v + 1), paths.weight.push_back(1.0);
    const std::vector<Case> cases = {
        // a-b-c-d-a, an even cycle: a unit square, the sum of its weights.
        {"a b 1e15, b c 1e15, c d 3, a d 1", 4, {0, 1, 2, 0}, {1, 2, 3, 3}, {1e15, 1e15, 3.0, 1.0}, 2e15 + 4.0},
        paths,
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.timeLimit = 0.0;
        options.effort = 100000;
        options.threads = 2;
        std::vector<int> cells(static_cast<std::size_t>(test.nodes));
        gridlp_search_report report;
        ASSERT_EQ(gridlp_search_layout_edges(test.nodes, static_cast<long long>(test.from.size()), test.from.data(),
                                             test.to.data(), test.weight.data(), &options, cells.data(), &report),
                  GRIDLP_OK)
            << report.message;
        EXPECT_LE(report.lowerBound, test.optimum);
        if (report.provenOptimal) {
            EXPECT_EQ(report.cost, test.optimum);
            EXPECT_LE(report.cost, report.lowerBound);
        }
    }
}

TEST(LowerBound, WeightsThatCouldOverflowACostAreRefused) {
    const int from[] = {0, 1, 2}, to[] = {1, 2, 3};
    const double weight[] = {9e307, 9e307, 1.0};
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.threads = 1;
    int cells[4];
    gridlp_search_report report;
    EXPECT_EQ(gridlp_search_layout_edges(4, 3, from, to, weight, &options, cells, &report), GRIDLP_ERROR_ARGUMENT);
    EXPECT_NE(std::string(report.message).find("overflow"), std::string::npos) << report.message;
    double bound = -1.0;
    EXPECT_EQ(gridlp_layout_lower_bound_edges(4, 3, from, to, weight, 0, &bound, &report), GRIDLP_ERROR_ARGUMENT);
    EXPECT_NE(std::string(report.message).find("overflow"), std::string::npos) << report.message;
    // Finite sums whose cost times the grid's distances leave no headroom.
    Matrix matrix(4);
    matrix.edge(0, 1, 1e300), matrix.edge(2, 3, 1e300);
    EXPECT_EQ(gridlp_search_layout(matrix.values.data(), 4, 4, &options, cells, &report), GRIDLP_ERROR_ARGUMENT);
    EXPECT_NE(std::string(report.message).find("overflow"), std::string::npos) << report.message;
}

TEST(LowerBound, ReportNamesTheMethod) {
    const Matrix matrix = randomWholeGraph(25, 0.6, 10, 41);
    std::vector<int> from, to;
    std::vector<double> weight;
    for (int i = 0; i < 25; ++i)
        for (int j = i + 1; j < 25; ++j)
            if (matrix.values[static_cast<std::size_t>(i) * 25 + j] != 0.0)
                from.push_back(i), to.push_back(j), weight.push_back(matrix.values[static_cast<std::size_t>(i) * 25 + j]);
    double bound = -1.0;
    gridlp_search_report report;
    ASSERT_EQ(gridlp_layout_lower_bound_edges(25, static_cast<long long>(from.size()), from.data(), to.data(),
                                              weight.data(), 0, &bound, &report),
              GRIDLP_OK);
    const gridlp::search::LayoutBound expected =
        gridlp::search::layoutLowerBound(graphOf(matrix), GridShape::square(report.gridSide), BoundLimits{});
    EXPECT_EQ(bound, expected.value);
    EXPECT_STREQ(report.boundMethod, expected.method);
    EXPECT_STRNE(report.boundMethod, "");
}

}  // namespace
