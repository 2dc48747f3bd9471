#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cuts/cut_steps.h"
#include "support/time_budget.h"
#include "support/model_text.h"
#include "support/step_output.h"

namespace {

using gridlp::RunOptions;
using gridlp::testing::Matrix;
using gridlp::testing::modelRows;
using gridlp::testing::modeOptions;

using Edges = std::vector<std::pair<int, int>>;

Matrix graphOf(int n, const Edges& edges, double weight = 1.0) {
    Matrix matrix(n);
    for (const auto& [i, j] : edges) matrix.edge(i, j, weight);
    return matrix;
}

Edges joined(Edges first, const Edges& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Centre 0 with branch nodes 1 to 4; 1 has four further neighbours, 2 three,
// 3 and 4 two each: 16 nodes. Only a = 1, b = 2 and c, d = 3, 4 in either
// order complete, once per 3-subset of {5, 6, 7, 8}.
const Edges kTree = {{0, 1}, {0, 2},  {0, 3},  {0, 4},  {1, 5},  {1, 6},  {1, 7},
                     {1, 8}, {2, 9},  {2, 10}, {2, 11}, {3, 12}, {3, 13}, {4, 14}, {4, 15}};

// Neighbourhood rows are the only rows starting "+d_" whose right-hand side is 15.
std::vector<std::string> neighbourhoodRows(const Matrix& matrix, const RunOptions& options) {
    std::vector<std::string> found;
    for (const auto& row : modelRows(matrix, options))
        if (row.rfind("+d_", 0) == 0 && row.size() >= 5 && row.compare(row.size() - 5, 5, ">= 15") == 0)
            found.push_back(row);
    return found;
}

RunOptions neighbourhoodOnly(int optNeighbourhoodCuts = 1) {
    auto options = modeOptions(1);
    options.optNeighbourhoodCuts = optNeighbourhoodCuts;
    return options;
}

std::string term(int x, int y) { return "+d_" + std::to_string(std::min(x, y)) + "_" + std::to_string(std::max(x, y)); }

// The row of a tree: centre, branch nodes a, b, c, d, and each one's further nodes.
std::string treeRow(int centre, const std::vector<int>& branch, const std::vector<std::vector<int>>& further) {
    std::string row;
    for (int node : branch) row += (row.empty() ? "" : " ") + term(centre, node);
    row += " ";
    for (std::size_t g = 0; g < branch.size(); ++g)
        for (int x : further[g]) row += term(branch[g], x) + " ";
    return row + ">= 15";
}

std::vector<std::string> treeRowsOverSubsets(const std::vector<std::vector<int>>& subsetsOfA) {
    std::vector<std::string> rows;
    for (const auto& subset : subsetsOfA) rows.push_back(treeRow(0, {1, 2, 3, 4}, {subset, {9, 10, 11}, {12, 13}, {14, 15}}));
    return rows;
}

TEST(NeighbourhoodCuts, WorkedCases) {
    const auto treeRows = treeRowsOverSubsets({{5, 6, 7}, {5, 6, 8}, {5, 7, 8}, {6, 7, 8}});
    ASSERT_EQ(treeRows[0],
              "+d_0_1 +d_0_2 +d_0_3 +d_0_4 +d_1_5 +d_1_6 +d_1_7 +d_2_9 +d_2_10 +d_2_11 +d_3_12 +d_3_13 "
              "+d_4_14 +d_4_15 >= 15");

    // a = 1 and b = 2 both have four further neighbours, so each takes either
    // role. The tree of a = 2 with {9, 10, 11} holds the nodes of the first
    // row and is dropped; the three other subsets of a = 2 stand.
    const Matrix swappable = graphOf(17, joined(kTree, {{2, 16}}));
    std::vector<std::string> swappedRows = treeRowsOverSubsets({{5, 6, 7}, {5, 6, 8}, {5, 7, 8}, {6, 7, 8}});
    for (const std::vector<int>& subset : std::vector<std::vector<int>>{{9, 10, 16}, {9, 11, 16}, {10, 11, 16}})
        swappedRows.push_back(treeRow(0, {2, 1, 3, 4}, {subset, {5, 6, 7}, {12, 13}, {14, 15}}));

    // Node 1's further nodes are 3, 4, 7, 8. Every record's header holds the
    // values 4, 4, 3, 3, so a record missing node 3 or node 4 still contains
    // every value of the first record {3, 4, 7} and is dropped: of the four
    // subsets only {3, 4, 7} and {3, 4, 8} give rows.
    const Matrix headerQuirk = graphOf(16, {{0, 1}, {0, 2}, {0, 5}, {0, 6}, {1, 3}, {1, 4}, {1, 7}, {1, 8}, {2, 9},
                                            {2, 10}, {2, 11}, {5, 12}, {5, 13}, {6, 14}, {6, 15}});
    std::vector<std::string> quirkRows;
    for (const std::vector<int>& subset : std::vector<std::vector<int>>{{3, 4, 7}, {3, 4, 8}})
        quirkRows.push_back(treeRow(0, {1, 2, 5, 6}, {subset, {9, 10, 11}, {12, 13}, {14, 15}}));

    // Leaves on the centre raise its degree without adding trees.
    const Matrix centreOfDegree6 = graphOf(18, joined(kTree, {{0, 16}, {0, 17}}));
    const Matrix centreOfDegree7 = graphOf(19, joined(kTree, {{0, 16}, {0, 17}, {0, 18}}));

    Matrix ring(20);
    for (int v = 0; v < 20; ++v) ring.edge(v, (v + 1) % 20);
    Edges fourStar;  // degree 4 everywhere it matters, but no second level
    for (int leaf = 1; leaf <= 4; ++leaf) fourStar.push_back({0, leaf});

    struct Case {
        const char* name;
        Matrix matrix;
        RunOptions options;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"tree, c and d in both orders give one row each", graphOf(16, kTree), modeOptions(0), treeRows},
        {"a and b in both roles", swappable, modeOptions(0), swappedRows},
        {"values 3 and 4 of the header", headerQuirk, modeOptions(0), quirkRows},
        {"centre of degree 6, cutMode 0", centreOfDegree6, modeOptions(0), treeRows},
        {"centre of degree 7, cutMode 0", centreOfDegree7, modeOptions(0), {}},
        {"centre of degree 7, cutMode 2", centreOfDegree7, modeOptions(2), treeRows},
        {"centre of degree 7, cutMode 1", centreOfDegree7, neighbourhoodOnly(), treeRows},
        {"no node of degree 4", ring, modeOptions(2), {}},
        {"star without second neighbours", graphOf(5, fourStar), modeOptions(2), {}},
        {"no nodes", Matrix(0), modeOptions(2), {}},
        {"one node", Matrix(1), modeOptions(2), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(neighbourhoodRows(c.matrix, c.options), c.rows) << c.name;
}

Matrix padded(const Matrix& matrix, int n) {
    Matrix larger(n);
    for (int i = 0; i < matrix.n; ++i)
        for (int j = 0; j < matrix.n; ++j) larger.at(i, j) = matrix.values[static_cast<std::size_t>(i) * matrix.n + j];
    return larger;
}

// The tree plus nodes 16 to 28 joined pairwise by light edges (weight 0.6:
// no clique, no heavy cycle, degrees above 6) but the first `missing` pairs
// below, and node 29 alone. 15 + 78 - 6 = 87 edges on 30 nodes make a
// density of exactly one fifth.
Matrix treeWithLightBlock(int missing) {
    Matrix matrix = padded(graphOf(16, kTree), 30);
    for (int i = 16; i <= 28; ++i)
        for (int j = i + 1; j <= 28; ++j) matrix.edge(i, j, 0.6);
    const Edges left = {{16, 17}, {18, 19}, {20, 21}, {22, 23}, {24, 25}, {26, 27}, {28, 16}};
    for (int k = 0; k < missing; ++k) matrix.edge(left[static_cast<std::size_t>(k)].first, left[static_cast<std::size_t>(k)].second, 0.0);
    return matrix;
}

// The tree plus six nodes 16 to 21 joined pairwise: with weight above 0.9
// the clique family writes 20 + 15 + 6 + 1 = 42 rows.
Matrix treeWithSixClique(int n, double weight) {
    Matrix matrix = padded(graphOf(16, kTree), n);
    for (int i = 16; i <= 21; ++i)
        for (int j = i + 1; j <= 21; ++j) matrix.edge(i, j, weight);
    return matrix;
}

TEST(NeighbourhoodCuts, GateOfTheRun) {
    auto withSwitch = [](int cutMode, int optNeighbourhoodCuts) {
        auto options = modeOptions(cutMode);
        options.optNeighbourhoodCuts = optNeighbourhoodCuts;
        return options;
    };
    const Matrix tree = graphOf(16, kTree);
    struct Case {
        const char* name;
        Matrix matrix;
        RunOptions options;
        bool written;
    };
    const Case cases[] = {
        {"49 nodes", padded(tree, 49), modeOptions(0), true},
        {"50 nodes", padded(tree, 50), modeOptions(0), false},
        {"50 nodes, cutMode 2", padded(tree, 50), modeOptions(2), true},
        {"density exactly 0.2", treeWithLightBlock(6), modeOptions(0), false},
        {"density 86/435", treeWithLightBlock(7), modeOptions(0), true},
        {"cutMode 3", tree, withSwitch(3, 1), false},
        {"cutMode 1, switch 0", tree, withSwitch(1, 0), false},
        {"cutMode 1, switch 7", tree, withSwitch(1, 7), true},
        {"cutMode 4", tree, withSwitch(4, 1), false},
        {"cutMode -1", tree, withSwitch(-1, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(neighbourhoodRows(c.matrix, c.options).size(), c.written ? 4u : 0u) << c.name;
}

TEST(NeighbourhoodCuts, GateNeedsFewerCliqueRowsThanNodes) {
    // The clique family's 42 rows stand for its count; they end in ">= 25"
    // for the one six-clique.
    const auto cliqueRows = modelRows(treeWithSixClique(42, 1.0), modeOptions(0));
    const auto sixClique = std::count_if(cliqueRows.begin(), cliqueRows.end(), [](const std::string& row) {
        return row.size() >= 5 && row.compare(row.size() - 5, 5, ">= 25") == 0;
    });
    ASSERT_EQ(sixClique, 1) << "the fixture relies on the clique family's rows";

    struct Case {
        const char* name;
        Matrix matrix;
        bool written;
    };
    const Case cases[] = {
        {"42 clique rows on 42 nodes", treeWithSixClique(42, 1.0), false},
        {"42 clique rows on 43 nodes", treeWithSixClique(43, 1.0), true},
        {"no clique rows (weight 0.9) on 42 nodes", treeWithSixClique(42, 0.9), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(neighbourhoodRows(c.matrix, modeOptions(0)).size(), c.written ? 4u : 0u) << c.name;
}

TEST(NeighbourhoodCuts, StoreKeepsTheFirstTenPerNode) {
    // Node 1 has fourteen further neighbours, 5 to 18: C(14, 3) = 364 trees
    // with c = 3, d = 4, as many again with c and d exchanged, all on
    // distinct node sets. The store of 10 x 26 keeps the first 260 subsets.
    Edges edges = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 19}, {2, 20}, {2, 21}, {3, 22}, {3, 23}, {4, 24}, {4, 25}};
    for (int x = 5; x <= 18; ++x) edges.push_back({1, x});
    std::vector<std::string> expected;
    for (int x = 5; x <= 18; ++x)
        for (int y = x + 1; y <= 18; ++y)
            for (int z = y + 1; z <= 18; ++z)
                if (expected.size() < 260)
                    expected.push_back(treeRow(0, {1, 2, 3, 4}, {{x, y, z}, {19, 20, 21}, {22, 23}, {24, 25}}));
    EXPECT_EQ(neighbourhoodRows(graphOf(26, edges), modeOptions(0)), expected);
}

// cutMode 2 drops the degree bound on centres: both cycle families must
// still finish quickly on a dense graph and on large sparse ones, including
// shapes where almost no candidate completes: centres whose neighbours all
// share the same five neighbours, and a dense graph whose edges are all too
// light to close a five-cycle.
TEST(NeighbourhoodCuts, CycleFamiliesStayCheapWithoutTheDegreeBound) {
    std::mt19937 random(424242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto randomGraph = [&](int n, double density) {
        Matrix matrix(n);
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (unit(random) < density) matrix.edge(i, j, 1.0);
        return matrix;
    };
    Matrix sharedFive(200);
    for (int i = 0; i < 5; ++i)
        for (int j = 5; j < 200; ++j) sharedFive.edge(i, j, 1.0);
    Matrix lightComplete(200);
    for (int i = 0; i < 200; ++i)
        for (int j = i + 1; j < 200; ++j) lightComplete.edge(i, j, 0.8);
    struct Case {
        const char* name;
        Matrix matrix;
    };
    const Case cases[] = {
        {"dense random, n = 40", randomGraph(40, 0.5)},
        {"sparse random, n = 200", randomGraph(200, 0.03)},
        {"5 x 195 complete bipartite, n = 200", sharedFive},
        {"complete with light edges, n = 200", lightComplete},
    };
    struct Family {
        const char* name;
        gridlp::testing::Step step;
        std::size_t (*storeCapacity)(std::size_t n);  // the most rows the family may write
    };
    const Family families[] = {
        {"five-cycle", [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeFiveNodeCuts(out, graph); },
         [](std::size_t n) { return n * n; }},
        {"neighbourhood",
         [&](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeNeighbourhoodCuts(out, graph, false); },
         [](std::size_t n) { return 10 * n; }},
    };
    for (const auto& c : cases) {
        for (const auto& family : families) {
            const auto start = std::chrono::steady_clock::now();
            const auto rows = gridlp::testing::stepLines(c.matrix, family.step);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("[ cost     ] %s, %s: %zu rows in %.3f s\n", c.name, family.name, rows.size(), seconds);
            const std::size_t n = static_cast<std::size_t>(c.matrix.n);
            EXPECT_LE(rows.size(), family.storeCapacity(n)) << c.name << ", " << family.name;
            EXPECT_LT(seconds, 10.0 * gridlp::testing::timeBudgetScale()) << c.name << ", " << family.name;
        }
    }
}

}  // namespace
