// The edge-length LP bound holds against exhaustive search and the layouts
// the search finds, reaches the LP's value where it is easy to see by hand,
// and stops at once when asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "gridlp/layout_search.h"
#include "search/edge_length_bound.h"
#include "search/sparse_graph.h"
#include "support/placement_search.h"

namespace {

using gridlp::GridShape;
using gridlp::search::BoundLimits;
using gridlp::search::edgeLengthBound;
using gridlp::search::SparseGraph;
using gridlp::testing::Matrix;

SparseGraph sparseOf(const Matrix& matrix) {
    return gridlp::search::graphFromMatrix(matrix.values.data(), matrix.n, matrix.n);
}

Matrix clique(int n) {
    Matrix matrix(n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) matrix.edge(i, j);
    return matrix;
}

Matrix cycle(int n) {
    Matrix matrix(n);
    for (int v = 0; v < n; ++v) matrix.edge(v, (v + 1) % n);
    return matrix;
}

Matrix star(int leaves) {
    Matrix matrix(leaves + 1);
    for (int leaf = 1; leaf <= leaves; ++leaf) matrix.edge(0, leaf);
    return matrix;
}

// A hub joined to every node of a cycle of rim nodes.
Matrix wheel(int rim) {
    Matrix matrix(rim + 1);
    for (int v = 1; v <= rim; ++v) {
        matrix.edge(0, v);
        matrix.edge(v, v % rim + 1);
    }
    return matrix;
}

Matrix twoTrianglesOnAnEdge() {
    Matrix matrix(4);
    matrix.edge(0, 1), matrix.edge(0, 2), matrix.edge(1, 2), matrix.edge(1, 3), matrix.edge(2, 3);
    return matrix;
}

// Each pair an edge with probability p, of a weight drawn from `weights`.
Matrix randomGraph(int n, double p, const std::vector<double>& weights, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coin(0.0, 1.0);
    std::uniform_int_distribution<std::size_t> pick(0, weights.size() - 1);
    Matrix matrix(n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (coin(random) < p) matrix.edge(i, j, weights[pick(random)]);
    return matrix;
}

struct SmallCase {
    std::string name;
    Matrix graph;
    int side;
    double lpValue;  // worked by hand; 0: not worked
};

std::vector<SmallCase> smallCases() {
    return {
        // 3 unit steps + 1: some edge of a triangle is 2 long.
        {"triangle", clique(3), 3, 4},
        // Each edge in two of the four triangles: y = 1/2 on each, 6 + 2.
        {"K4", clique(4), 3, 8},
        // On 2 x 2 a node's three edges are at least 1 + 1 + 2 long too.
        {"K4 on 2 x 2", clique(4), 2, 8},
        {"K5", clique(5), 3, 16},
        {"5-cycle", cycle(5), 3, 6},
        {"7-cycle", cycle(7), 3, 8},
        // The fifth leaf of a star is 2 away, the fifth and sixth both.
        {"star of 5", star(5), 3, 6},
        {"star of 6", star(6), 3, 8},
        // The shared edge holds both triangles: y1 + y2 <= 1.
        {"two triangles on an edge", twoTrianglesOnAnEdge(), 3, 6},
        {"wheel of 5", wheel(5), 3, 0},
        {"wheel of 7", wheel(7), 3, 0},
        {"random 8, weights 1-3", randomGraph(8, 0.5, {1, 2, 3}, 11), 3, 0},
        {"random 8, fractional weights", randomGraph(8, 0.6, {0.5, 1.25, 2.75}, 5), 3, 0},
    };
}

TEST(EdgeLengthBound, HoldsAgainstExhaustiveSearchAndReachesTheLpValue) {
    for (const SmallCase& test : smallCases()) {
        SCOPED_TRACE(test.name);
        const auto best = gridlp::testing::leastCost(test.graph, test.side);
        ASSERT_TRUE(best.has_value());
        const double bound = edgeLengthBound(sparseOf(test.graph), GridShape::square(test.side), BoundLimits{});
        EXPECT_LE(bound, best->cost + 1e-9);
        // The packing is approximate: within 1 % of the LP's value.
        if (test.lpValue > 0) {
            EXPECT_NEAR(bound, test.lpValue, 0.01 * test.lpValue);
        }
    }
}

TEST(EdgeLengthBound, HoldsAgainstTheSearchsLayoutsOfRandomGraphs) {
    for (int n : {10, 16, 25, 40}) {
        for (double p : {0.1, 0.2, 0.35}) {
            SCOPED_TRACE("n " + std::to_string(n) + " p " + std::to_string(p));
            const Matrix matrix = randomGraph(n, p, {1, 1, 2, 5}, static_cast<unsigned>(n * 100 + p * 100));
            std::vector<int> from, to;
            std::vector<double> weight;
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (matrix.values[static_cast<std::size_t>(i) * n + j] > 0)
                        from.push_back(i), to.push_back(j), weight.push_back(matrix.values[static_cast<std::size_t>(i) * n + j]);
            gridlp_search_options options;
            gridlp_default_search_options(&options);
            options.timeLimit = 0;
            options.effort = 20000;
            options.threads = 1;
            std::vector<int> cells(static_cast<std::size_t>(n));
            gridlp_search_report report;
            ASSERT_EQ(gridlp_search_layout_edges(n, static_cast<long long>(from.size()), from.data(), to.data(),
                                                 weight.data(), &options, cells.data(), &report),
                      GRIDLP_OK);
            const double layoutCost = gridlp::testing::layoutCost(matrix, report.gridSide, cells);
            const SparseGraph graph = sparseOf(matrix);
            const double bound = edgeLengthBound(graph, GridShape::square(report.gridSide), BoundLimits{});
            EXPECT_LE(bound, layoutCost + 1e-9);
            EXPECT_GE(bound, graph.totalWeight * (1 - 1e-9));
        }
    }
}

TEST(EdgeLengthBound, StoppedReturnsTheTotalWeightAtMost) {
    // Petersen's graph: its 5-cycles give the LP more than the total weight.
    Matrix petersen(10);
    for (int i = 0; i < 5; ++i) petersen.edge(i, (i + 1) % 5), petersen.edge(i, i + 5), petersen.edge(5 + i, 5 + (i + 2) % 5);
    const SparseGraph graph = sparseOf(petersen);
    const double full = edgeLengthBound(graph, GridShape::square(5), BoundLimits{});
    EXPECT_NEAR(full, 18, 0.05);  // twelve 5-cycles, each edge in four: y = 1/4

    BoundLimits passed;
    passed.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const volatile int cancelled = 1;
    BoundLimits cancel;
    cancel.cancel = &cancelled;
    for (const BoundLimits& limits : {passed, cancel}) {
        const double stopped = edgeLengthBound(graph, GridShape::square(5), limits);
        EXPECT_LT(stopped, full);
        EXPECT_NEAR(stopped, graph.totalWeight, 1e-6);
    }
}

}  // namespace
