/*
 * Checks which five-cycle rows the written model holds, comparing them as text and in order. Small
 * graphs are set against rows spelled out by hand, and a table of options covers when the family
 * is written at all. For larger graphs the expected rows come from a second enumeration, which has
 * to visit nodes in the library's order: a full store ends the list after n x n node sets, and the
 * order decides which sets those are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/model_text.h"

namespace {

using gridlp::testing::Matrix;
using gridlp::testing::modelRows;
using gridlp::testing::modeOptions;

struct WeightedEdge {
    int i, j;
    double weight;
};

Matrix graphOf(int n, const std::vector<WeightedEdge>& edges) {
    Matrix matrix(n);
    for (const auto& e : edges) matrix.edge(e.i, e.j, e.weight);
    return matrix;
}

// Joins each node to the next; the modulo closes the ring, so {0, 1, 2, 3, 4} ends with the edge
// 4-0. The order must name each of 0 to n - 1 once, as its length is also the node count.
Matrix ringOf(const std::vector<int>& order) {
    Matrix matrix(static_cast<int>(order.size()));
    for (std::size_t at = 0; at < order.size(); ++at) matrix.edge(order[at], order[(at + 1) % order.size()]);
    return matrix;
}

Matrix completeGraph(int n, double weight = 1.0) {
    Matrix matrix(n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) matrix.edge(i, j, weight);
    return matrix;
}

// Five-cycle rows are the only rows starting "+d_" whose right-hand side is 6.
std::vector<std::string> fiveCycleRows(const Matrix& matrix, const gridlp::RunOptions& options) {
    std::vector<std::string> found;
    // The length test comes first because row.size() - 4 is unsigned and would wrap round on a
    // shorter row.
    for (const auto& row : modelRows(matrix, options))
        if (row.rfind("+d_", 0) == 0 && row.size() >= 4 && row.compare(row.size() - 4, 4, ">= 6") == 0)
            found.push_back(row);
    return found;
}

gridlp::RunOptions fiveCyclesOnly() {
    auto options = modeOptions(1);
    options.optFiveNodeCuts = 1;
    return options;
}

TEST(FiveNodeCuts, WorkedCases) {
    struct Case {
        const char* name;
        Matrix matrix;
        std::vector<std::string> rows;
    };
    Matrix closingAtNinety = ringOf({0, 1, 2, 3, 4});
    closingAtNinety.edge(2, 3, 0.9);
    Matrix closingAboveNinety = ringOf({0, 1, 2, 3, 4});
    closingAboveNinety.edge(2, 3, 0.9000001);
    // The closing pair of the ring 0-1-2-3-4-0 is p = 2, q = 3: only the entry
    // in row 3, column 2 is read, the edge itself comes from row 2.
    Matrix heavyBelowOnly = ringOf({0, 1, 2, 3, 4});
    // 0.6 at (2, 3) is enough for an edge, which needs 0.5, and 1.0 at (3, 2) passes the limit of
    // 0.9. The next matrix swaps the two values, so the edge stays but the closing test reads 0.6.
    heavyBelowOnly.at(2, 3) = 0.6, heavyBelowOnly.at(3, 2) = 1.0;
    Matrix heavyAboveOnly = ringOf({0, 1, 2, 3, 4});
    heavyAboveOnly.at(2, 3) = 1.0, heavyAboveOnly.at(3, 2) = 0.6;

    // Ring 0-1-3-2-4 gives nothing: from i = 0 it has p = 3, q = 2 and from i = 2 it has p = 1, q
    // = 0, both against p < q. Ring 0-2-4-1-3 fails at i = 0 with p = 4, q = 1 but passes at i = 1
    // with p = 0, q = 2, since p and q may be smaller than i.
    const Case cases[] = {
        {"ring 0-1-2-3-4", ringOf({0, 1, 2, 3, 4}), {"+d_0_1 +d_0_4 +d_1_2 +d_3_4 +d_2_3 >= 6"}},
        {"ring 0-1-3-2-4, far ends in the wrong order", ringOf({0, 1, 3, 2, 4}), {}},
        {"ring 0-2-4-1-3, found from node 1", ringOf({0, 2, 4, 1, 3}),
         {"+d_1_3 +d_1_4 +d_0_3 +d_2_4 +d_0_2 >= 6"}},
        {"complete graph on five nodes, one row per node set", completeGraph(5),
         {"+d_0_1 +d_0_2 +d_1_3 +d_2_4 +d_3_4 >= 6"}},
        {"closing edge of weight exactly 0.9", closingAtNinety, {}},
        {"closing edge just above 0.9", closingAboveNinety, {"+d_0_1 +d_0_4 +d_1_2 +d_3_4 +d_2_3 >= 6"}},
        {"heavy entry in row q, column p", heavyBelowOnly, {"+d_0_1 +d_0_4 +d_1_2 +d_3_4 +d_2_3 >= 6"}},
        {"heavy entry in row p, column q only", heavyAboveOnly, {}},
        {"complete graph of weight 0.9", completeGraph(5, 0.9), {}},
        {"no node of degree 2", graphOf(6, {{0, 1, 1}, {2, 3, 1}, {4, 5, 1}}), {}},
        {"ring of six nodes", ringOf({0, 1, 2, 3, 4, 5}), {}},
        {"no nodes", Matrix(0), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(fiveCycleRows(c.matrix, fiveCyclesOnly()), c.rows) << c.name;
}

TEST(FiveNodeCuts, GateFollowsTheMode) {
    struct Case {
        int cutMode;
        int optFiveNodeCuts;
        bool written;
    };
    // Modes 0 and 2 write the family without the switch, mode 1 needs a nonzero switch, and modes
    // 3, 4 and -1 leave it out even with the switch on.
    const Case cases[] = {{0, 0, true}, {2, 0, true}, {1, 1, true}, {1, 7, true},
                          {1, 0, false}, {3, 1, false}, {4, 1, false}, {-1, 1, false}};
    const Matrix ring = ringOf({0, 1, 2, 3, 4});
    for (const auto& c : cases) {
        auto options = modeOptions(c.cutMode);
        options.optFiveNodeCuts = c.optFiveNodeCuts;
        EXPECT_EQ(fiveCycleRows(ring, options).size(), c.written ? 1u : 0u)
            << "cutMode " << c.cutMode << ", switch " << c.optFiveNodeCuts;
    }
}

// The enumeration as the model describes it, with a store that grows and a
// linear duplicate scan: every distinct node set's row, in file order.
std::vector<std::string> everyDistinctCycleRow(const Matrix& matrix) {
    const int n = matrix.n;
    std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (matrix.values[static_cast<std::size_t>(i) * n + j] >= 0.5)
                neighbours[static_cast<std::size_t>(i)].push_back(j), neighbours[static_cast<std::size_t>(j)].push_back(i);
    for (auto& list : neighbours) std::sort(list.begin(), list.end());
    const auto term = [](int a, int b) {
        return "+d_" + std::to_string(std::min(a, b)) + "_" + std::to_string(std::max(a, b)) + " ";
    };
    std::vector<std::array<int, 5>> seen;
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) {
        const auto& around = neighbours[static_cast<std::size_t>(i)];
        // Written as jAt + 1 < size so that an empty list ends the loop at once; size - 1 would
        // wrap round.
        for (std::size_t jAt = 0; jAt + 1 < around.size(); ++jAt)
            for (std::size_t kAt = jAt + 1; kAt < around.size(); ++kAt) {
                const int j = around[jAt], k = around[kAt];
                if (j < i || k < i) continue;
                for (int p : neighbours[static_cast<std::size_t>(j)])
                    for (int q : neighbours[static_cast<std::size_t>(k)]) {
                        // Together with the edges walked, these tests make the five nodes
                        // distinct; p < q also rules out p = q.
                        if (p == i || p == k || q == i || q == j || !(p < q)) continue;
                        if (!(matrix.values[static_cast<std::size_t>(q) * n + p] > 0.9)) continue;
                        // The sorted node set is the key, so a second cycle through the same five
                        // nodes adds no row. On the complete graph of five, the first one found (i
                        // = 0, j = 1, k = 2, p = 3, q = 4) stands for them all.
                        std::array<int, 5> set = {i, j, k, p, q};
                        std::sort(set.begin(), set.end());
                        if (std::find(seen.begin(), seen.end(), set) != seen.end()) continue;
                        seen.push_back(set);
                        rows.push_back(term(i, j) + term(i, k) + term(p, j) + term(k, q) + term(p, q) + ">= 6");
                    }
            }
    }
    return rows;
}

TEST(FiveNodeCuts, FullStoreEndsTheFamily) {
    // Nine heavily joined nodes carry 126 distinct five-node sets, but the
    // store holds 9 x 9: the first 81 sets get their rows, no more.
    const Matrix nine = completeGraph(9);
    const auto all = everyDistinctCycleRow(nine);
    ASSERT_EQ(all.size(), 126u);
    EXPECT_EQ(fiveCycleRows(nine, fiveCyclesOnly()), std::vector<std::string>(all.begin(), all.begin() + 81));

    std::mt19937 random(20261222);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Case {
        int n;
        double density;
    };
    // Eight nodes have at most 56 five-node sets for 64 places, so that store cannot fill up,
    // while 12 nodes can have 792 sets for 144 places.
    const Case cases[] = {{8, 0.9}, {12, 0.6}, {16, 0.5}, {20, 0.25}, {30, 0.12}};
    for (const auto& c : cases) {
        Matrix matrix(c.n);
        for (int i = 0; i < c.n; ++i)
            for (int j = i + 1; j < c.n; ++j)
                if (unit(random) < c.density) {
                    // Some edges too light to close a cycle, some asymmetric.
                    matrix.at(i, j) = unit(random) < 0.7 ? 1.0 : 0.8;
                    // This lower entry alone decides whether the pair can close a cycle: 1.0 is
                    // above 0.9 and 0.8 is not. Above the diagonal either value makes an edge, as
                    // both reach 0.5.
                    matrix.at(j, i) = unit(random) < 0.7 ? 1.0 : 0.8;
                }
        const auto expected = everyDistinctCycleRow(matrix);
        const std::size_t capacity = static_cast<std::size_t>(c.n) * c.n;
        const auto rows = fiveCycleRows(matrix, fiveCyclesOnly());
        EXPECT_EQ(rows, std::vector<std::string>(expected.begin(),
                                                 expected.begin() + std::min(capacity, expected.size())))
            << "n = " << c.n << ", " << expected.size() << " distinct sets";
    }
}

}  // namespace
