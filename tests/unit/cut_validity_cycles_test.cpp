// Every row of the five-cycle and neighbourhood-tree families is a valid
// inequality: it holds at every placement once each d_i_j is the Manhattan
// distance of its two cells. Checked on a seeded table of trees and of
// graphs rich in five-cycles, at random placements and at compact ones that
// put neighbours next to each other, where the rows are at their tightest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "cuts/cut_steps.h"
#include "support/graph_tables.h"
#include "support/lp_rows.h"
#include "support/placement_search.h"
#include "support/step_output.h"

namespace {

using namespace gridlp::testing;

int gridSideOf(int nodes) {
    int k = 2;
    while (k * k < nodes) ++k;
    return k + 1;
}

// A centre with `branches` neighbours, each with 2 to 5 further neighbours
// and some of those with a third level; then `extraEdges` random heavy
// edges (closing five-cycles and sharing second neighbours).
Matrix spider(int branches, int extraEdges, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> further(2, 5), third(0, 2);
    std::vector<std::pair<int, int>> edges;
    int next = 1 + branches;
    for (int b = 1; b <= branches; ++b) {
        edges.push_back({0, b});
        for (int f = further(random); f > 0; --f) {
            const int child = next++;
            edges.push_back({b, child});
            for (int t = third(random) == 2 ? 1 : 0; t > 0; --t) edges.push_back({child, next++});
        }
    }
    Matrix matrix(next);
    for (const auto& [i, j] : edges) matrix.edge(i, j, 1.0);
    std::uniform_int_distribution<int> node(0, next - 1);
    for (int added = 0; added < extraEdges;) {
        const int i = node(random), j = node(random);
        if (i == j || matrix.at(i, j) != 0.0) continue;
        matrix.edge(i, j, 1.0);
        ++added;
    }
    return matrix;
}

std::vector<NamedGraph> cycleFamilyGraphs() {
    std::vector<NamedGraph> table;
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (int branches = 4; branches <= 6; ++branches) {
            const std::string shape = std::to_string(branches) + " branches, seed " + std::to_string(seed);
            table.push_back({"spider tree, " + shape, spider(branches, 0, seed * 10 + branches), {}, 0.0});
            table.push_back({"spider with 6 extra edges, " + shape, spider(branches, 6, seed * 20 + branches), {}, 0.0});
        }
    for (unsigned seed = 1; seed <= 3; ++seed) {
        table.push_back({"spider with 25 extra edges, seed " + std::to_string(seed), spider(5, 25, 300 + seed), {}, 0.0});
        table.push_back({"weighted, 12 nodes, seed " + std::to_string(seed), randomWeightedGraph(12, 0.4, false, 400 + seed),
                         {}, 0.0});
        table.push_back({"weighted, 20 nodes, seed " + std::to_string(seed), randomWeightedGraph(20, 0.25, false, 500 + seed),
                         {}, 0.0});
        table.push_back({"asymmetric, 14 nodes, seed " + std::to_string(seed), randomWeightedGraph(14, 0.35, true, 600 + seed),
                         {}, 0.0});
        table.push_back({"hub of degree 8 with other edges, seed " + std::to_string(seed), hubGraph(8, 14, 30, false, 700 + seed),
                         {}, 0.0});
    }
    table.push_back({"dense, 10 nodes", randomWeightedGraph(10, 0.9, false, 801), {}, 0.0});
    return table;
}

// Nodes in breadth-first order from a random start, each on a free cell
// nearest its parent's cell (ties at random); unreached nodes at random.
Cells compactPlacement(const Matrix& matrix, int side, std::mt19937& random) {
    const int n = matrix.n;
    const int cellCount = side * side;
    Cells cells(static_cast<std::size_t>(n), -1);
    std::vector<char> used(static_cast<std::size_t>(cellCount), 0);
    auto place = [&](int node, int nearCell) {
        std::vector<int> best;
        int bestDistance = 1 << 30;
        for (int cell = 0; cell < cellCount; ++cell) {
            if (used[static_cast<std::size_t>(cell)]) continue;
            const int distance = nearCell < 0 ? 0
                                              : std::abs(cell / side - nearCell / side) + std::abs(cell % side - nearCell % side);
            if (distance < bestDistance) best.clear(), bestDistance = distance;
            if (distance == bestDistance) best.push_back(cell);
        }
        const int cell = best[std::uniform_int_distribution<std::size_t>(0, best.size() - 1)(random)];
        cells[static_cast<std::size_t>(node)] = cell;
        used[static_cast<std::size_t>(cell)] = 1;
    };
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    for (int root : order) {
        if (cells[static_cast<std::size_t>(root)] >= 0) continue;
        place(root, -1);
        std::queue<int> frontier;
        frontier.push(root);
        while (!frontier.empty()) {
            const int node = frontier.front();
            frontier.pop();
            std::vector<int> next;
            for (int other = 0; other < n; ++other)
                if (cells[static_cast<std::size_t>(other)] < 0 &&
                    (matrix.values[static_cast<std::size_t>(node) * n + other] >= 0.5 ||
                     matrix.values[static_cast<std::size_t>(other) * n + node] >= 0.5))
                    next.push_back(other);
            std::shuffle(next.begin(), next.end(), random);
            for (int other : next) {
                place(other, cells[static_cast<std::size_t>(node)]);
                frontier.push(other);
            }
        }
    }
    return cells;
}

constexpr int kRandomPlacements = 300;
constexpr int kCompactPlacements = 300;

TEST(CycleCutValidity, EveryRowHoldsAtRandomAndCompactPlacements) {
    struct Family {
        const char* name;
        Step step;
    };
    const Family families[] = {
        {"five-cycle", [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeFiveNodeCuts(out, graph); }},
        {"tree", [&](gridlp::LineWriter& out, gridlp::Graph& graph) {
             gridlp::writeNeighbourhoodCuts(out, graph, false);  // no bound on the centre degree
         }},
    };
    std::map<std::string, std::size_t> rowsChecked, rowChecks, failures, atBound, oneAboveBound;

    const std::vector<NamedGraph> graphs = cycleFamilyGraphs();
    for (std::size_t g = 0; g < graphs.size(); ++g) {
        const NamedGraph& graph = graphs[g];
        const int n = graph.matrix.n;
        const int side = gridSideOf(n);
        std::mt19937 random(static_cast<unsigned>(9000 + g));
        std::vector<Cells> layouts;
        Cells all(static_cast<std::size_t>(side * side));
        std::iota(all.begin(), all.end(), 0);
        for (int p = 0; p < kRandomPlacements; ++p) {
            std::shuffle(all.begin(), all.end(), random);
            layouts.emplace_back(all.begin(), all.begin() + n);
        }
        for (int p = 0; p < kCompactPlacements; ++p) layouts.push_back(compactPlacement(graph.matrix, side, random));

        for (const Family& family : families) {
            const std::vector<std::string> lines = stepLines(graph.matrix, family.step);
            std::vector<LpRow> rows, raisedByOne, raisedByTwo;
            for (const std::string& line : lines) {
                std::string error;
                auto row = parseRow(line, &error);
                ASSERT_TRUE(row.has_value()) << graph.name << ": " << line << ": " << error;
                ASSERT_EQ(row->relation, ">=") << line;
                rows.push_back(*row);
                row->rhs += 1.0;
                raisedByOne.push_back(*row);
                row->rhs += 1.0;
                raisedByTwo.push_back(*row);
            }
            if (rows.empty()) continue;
            rowsChecked[family.name] += rows.size();
            const PlacementRows evaluator(rows, side, n), byOne(raisedByOne, side, n), byTwo(raisedByTwo, side, n);
            for (const Cells& cells : layouts) {
                rowChecks[family.name] += rows.size();
                // A raised row that fails marks a placement where some row sits
                // at its bound (or one above it).
                if (!byOne.allHold(cells)) ++atBound[family.name];
                else if (!byTwo.allHold(cells)) ++oneAboveBound[family.name];
                const int violated = evaluator.firstViolated(cells);
                if (violated < 0) continue;
                ++failures[family.name];
                std::string where;
                for (int cell : cells) where += " " + std::to_string(cell);
                ADD_FAILURE() << graph.name << ": row \"" << lines[static_cast<std::size_t>(violated)]
                              << "\" fails at cells" << where;
            }
        }
    }

    for (const Family& family : families) {
        std::printf("[ validity ] %-10s rows %zu, row-placement checks %zu, failures %zu, placements with a row "
                    "at its bound %zu, one above it %zu\n",
                    family.name, rowsChecked[family.name], rowChecks[family.name], failures[family.name],
                    atBound[family.name], oneAboveBound[family.name]);
        EXPECT_GT(rowsChecked[family.name], 0u) << family.name;
    }
    std::printf("[ validity ] %zu graphs, %d placements each\n", graphs.size(), kRandomPlacements + kCompactPlacements);
    // The checks reach the least value each row can take. Five distinct cells
    // around a closed walk can sum to exactly 6. A tree row cannot reach 15:
    // with one edge of length 2 and thirteen of length 1, either all four
    // branch nodes sit next to the centre and eight cells next to them take
    // nine further nodes, or three do and seven cells take eight. So 16 is its
    // least value, and the compact layouts find it.
    EXPECT_GT(atBound["five-cycle"], 0u);
    EXPECT_GT(oneAboveBound["tree"], 0u);
}

}  // namespace
