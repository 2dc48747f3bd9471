/*
 * Checks how a raw weight matrix becomes a Graph: which entries count as edges, what the working
 * weights, degrees, neighbour lists and density then hold, and how filling the grid adds dummy
 * nodes. Most tests call readGraph directly with the matrix, its row stride in doubles, the node
 * count and the fill flag. The last one goes through gridlp_write_model_fd instead, since it looks
 * at the globals a run leaves behind, and so its two calls must stay in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <list>
#include <unistd.h>
#include <vector>

#include "graph/graph.h"
#include "gridlp/gridlp.h"

namespace {

using gridlp::Graph;
using gridlp::readGraph;

std::vector<int> asVector(const std::list<int>& list) { return {list.begin(), list.end()}; }

// A weight under 0.5 is stored as 0.0, while NaN is kept and counts as an edge: the cases fit a
// test for "not below 0.5" rather than "at least 0.5".
TEST(GraphIntake, ThresholdDecidesEdgesAndWorkingEntries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* name; double weight; bool edge; double stored; };
    const Case cases[] = {
        {"exactly 0.5", 0.5, true, 0.5},
        {"just below", 0.49999, false, 0.0},
        {"negative", -3.0, false, 0.0},
        {"heavy", 2.5, true, 2.5},
        {"not a number", nan, true, nan},
    };
    for (const auto& c : cases) {
        const double matrix[4] = {0.0, c.weight, 0.0, 0.0};  // above the diagonal only
        const Graph graph = readGraph(matrix, 2, 2, false);
        EXPECT_EQ(graph.edgeCount, c.edge ? 1 : 0) << c.name;
        EXPECT_EQ(graph.degree[0], c.edge ? 1 : 0) << c.name;
        // NaN compares unequal to itself, so EXPECT_EQ could not check this case.
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(graph.weight(0, 1))) << c.name;
        else
            EXPECT_EQ(graph.weight(0, 1), c.stored) << c.name;
    }
}

TEST(GraphIntake, OnlyTheUpperTriangleMakesEdges) {
    // 1.0 below the diagonal and on it: kept in the working matrix, no edge.
    const double matrix[9] = {1, 0, 0,
                              1, 1, 0,
                              1, 1, 1};
    const Graph graph = readGraph(matrix, 3, 3, false);
    EXPECT_EQ(graph.edgeCount, 0);
    EXPECT_EQ(graph.weight(2, 0), 1.0);
    EXPECT_EQ(graph.weight(1, 1), 1.0);
    for (int v = 0; v < 3; ++v) EXPECT_TRUE(graph.neighbours[static_cast<std::size_t>(v)].empty());
    EXPECT_EQ(graph.density, 0.0f);
}

TEST(GraphIntake, CompleteGraphListsAreAscendingWithoutSelf) {
    const int n = 6;
    std::vector<double> matrix(n * n, 1.0);  // diagonal 1.0 too: never a self-neighbour
    const Graph graph = readGraph(matrix.data(), n, n, false);
    EXPECT_EQ(graph.edgeCount, n * (n - 1) / 2);
    EXPECT_EQ(graph.density, 1.0f);
    for (int v = 0; v < n; ++v) {
        std::vector<int> expected;
        for (int u = 0; u < n; ++u)
            if (u != v) expected.push_back(u);
        EXPECT_EQ(asVector(graph.neighbours[static_cast<std::size_t>(v)]), expected) << "node " << v;
        EXPECT_EQ(graph.degree[static_cast<std::size_t>(v)], n - 1);
    }
}

TEST(GraphIntake, SmallGraphsWithAndWithoutFilling) {
    struct Case { int n; bool fill; int side; int dummies; };
    // The dummies fill up the square: 5 nodes get side 4 and 16 - 5 = 11 dummies, 10 nodes get
    // side 5 and 25 - 10 = 15. Without filling the count stays 0.
    const Case cases[] = {{0, false, 3, 0}, {0, true, 3, 9}, {1, false, 3, 0}, {1, true, 3, 8},
                          {4, true, 3, 5},  {5, true, 4, 11}, {9, false, 4, 0}, {10, true, 5, 15}};
    for (const auto& c : cases) {
        // The extra element gives the case n = 0 a real buffer, as data() of an empty vector may
        // be null.
        std::vector<double> matrix(static_cast<std::size_t>(c.n * c.n) + 1, 1.0);
        const Graph graph = readGraph(matrix.data(), c.n, c.n, c.fill);
        EXPECT_EQ(graph.gridSide, c.side) << "n = " << c.n;
        EXPECT_EQ(graph.nodeCount, c.n);
        EXPECT_EQ(graph.dummyCount, c.dummies) << "n = " << c.n;
        EXPECT_EQ(graph.totalNodes, c.n + c.dummies);
        // A wrong size stops the test here, before the loops below index the weights by v and u.
        ASSERT_EQ(graph.weights.size(), static_cast<std::size_t>(graph.totalNodes * graph.totalNodes));
        // Dummy rows and columns are all zero and dummies have no neighbours.
        for (int v = c.n; v < graph.totalNodes; ++v) {
            EXPECT_EQ(graph.degree[static_cast<std::size_t>(v)], 0);
            EXPECT_TRUE(graph.neighbours[static_cast<std::size_t>(v)].empty());
            for (int u = 0; u < graph.totalNodes; ++u) {
                EXPECT_EQ(graph.weight(v, u), 0.0);
                EXPECT_EQ(graph.weight(u, v), 0.0);
            }
        }
        // With fewer than two nodes there are no pairs to divide by.
        if (c.n < 2) {
            EXPECT_TRUE(std::isnan(graph.density)) << "n = " << c.n;
        }
    }
}

TEST(GraphIntake, RowStrideWiderThanTheMatrixSkipsThePadding) {
    // Two nodes in rows of four doubles; the padding would make edges if read.
    const double matrix[8] = {0, 1, 7, 7,
                              0, 0, 7, 7};
    const Graph graph = readGraph(matrix, 4, 2, false);
    EXPECT_EQ(graph.edgeCount, 1);
    EXPECT_EQ(graph.density, 1.0f);
    // Read with a stride of 2, entry (1, 0) would be the 7 at offset 2; with the stride of 4 it is
    // the 0 at offset 4.
    EXPECT_EQ(graph.weight(1, 0), 0.0);
}

TEST(GraphIntake, ColumnMajorHostHandsOverItsLowerTriangle) {
    // Stored column by column: entry (i, j) of the library is the host's (j, i).
    const double matrix[9] = {0, 1, 0,   // column 0 of the host: host (1, 0) = 1
                              0, 0, 0,
                              0, 0, 0};
    const Graph graph = readGraph(matrix, 3, 3, false);
    EXPECT_EQ(graph.edgeCount, 1);  // library (0, 1) comes from offset 1
}

TEST(GraphIntake, SecondRunSetsTheGlobalsToItsOwnFigures) {
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(sink, 0);
    gridlp_options options;
    gridlp_default_options(&options);
    options.cutMode = -1;
    std::vector<double> dense(25, 1.0);
    ASSERT_EQ(gridlp_write_model_fd(dense.data(), 5, 5, &options, sink, nullptr), GRIDLP_OK);
    // Five nodes have 10 pairs, all of weight 1.0. The second run must replace this figure and not
    // add to it: 1 edge, not 11, and a density of 1 pair in 3.
    EXPECT_EQ(nEdges, 10);
    const double sparse[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(gridlp_write_model_fd(sparse, 3, 3, &options, sink, nullptr), GRIDLP_OK);
    EXPECT_EQ(nNodes, 3);
    EXPECT_EQ(iMax, 3);
    EXPECT_EQ(nEdges, 1);
    EXPECT_FLOAT_EQ(edgeDensity, 1.0f / 3.0f);
    ::close(sink);
}

}  // namespace
