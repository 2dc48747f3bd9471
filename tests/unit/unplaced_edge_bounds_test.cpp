// The per-depth bounds of the exact search on the edges among the nodes not
// yet placed: at every depth no higher than the exhaustive optimum of the
// subgraph those nodes induce, on a grid with room to spare too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/placement_order.h"
#include "search/sparse_graph.h"
#include "search/unplaced_edge_bounds.h"
#include "support/placement_search.h"

namespace {

using gridlp::testing::Matrix;

struct Case {
    std::string name;
    int nodes;
    int side;
    double density;
    bool fractional;  // weights w + 0.3 besides whole ones
    unsigned seed;
};

Matrix randomMatrix(const Case& c) {
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    Matrix matrix(c.nodes);
    for (int a = 0; a < c.nodes; ++a)
        for (int b = a + 1; b < c.nodes; ++b)
            if (chance(random) < c.density)
                matrix.edge(a, b, std::uniform_int_distribution<int>(1, 3)(random) + (c.fractional ? 0.3 : 0.0));
    return matrix;
}

// The subgraph on order[depth..], renumbered from 0.
Matrix inducedFrom(const Matrix& matrix, const std::vector<int>& order, int depth) {
    const int k = matrix.n - depth;
    Matrix sub(k);
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b) sub.at(a, b) = matrix.values[order[depth + a] * matrix.n + order[depth + b]];
    return sub;
}

TEST(UnplacedEdgeBounds, NeverAboveTheOptimumOfTheUnplacedSubgraph) {
    const std::vector<Case> cases = {
        {"dense 7 nodes on 3 x 3", 7, 3, 0.7, false, 21},
        {"8 nodes on 3 x 3, fractional weights", 8, 3, 0.5, true, 22},
        {"6 nodes with room on 4 x 4", 6, 4, 0.8, false, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix matrix = randomMatrix(c);
        const gridlp::search::SparseGraph graph =
            gridlp::search::graphFromMatrix(matrix.values.data(), matrix.n, matrix.n);
        const std::vector<int> order = gridlp::search::placementOrder(graph);
        const std::vector<double> bounds = gridlp::search::unplacedEdgeBounds(graph, order, gridlp::GridShape::square(c.side), {});
        ASSERT_EQ(bounds.size(), static_cast<std::size_t>(c.nodes) + 1);
        EXPECT_EQ(bounds[c.nodes], 0.0);
        // Every edge is at least one step long: the whole graph's bound is
        // no lower than its weight.
        EXPECT_GE(bounds[0], graph.totalWeight);
        for (int depth = 0; depth < c.nodes; ++depth) {
            SCOPED_TRACE("depth " + std::to_string(depth));
            const auto best = gridlp::testing::leastCost(inducedFrom(matrix, order, depth), c.side);
            ASSERT_TRUE(best.has_value());
            EXPECT_LE(bounds[depth], best->cost + 1e-9);
            EXPECT_GE(bounds[depth], bounds[depth + 1]);
        }
    }
}

}  // namespace
