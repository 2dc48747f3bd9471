// Every row of the star, triangle and clique families is a valid inequality:
// it holds at every placement once each d_i_j is the Manhattan distance of
// its two cells. Checked on a seeded table of graphs at random placements and
// at a least-cost placement, where the rows are at their tightest.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <set>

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

struct Family {
    const char* name;
    Step step;
};

const Family kFamilies[] = {
    {"star", [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeStarCuts(out, graph); }},
    {"triangle", [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeTriangleRows(out, graph); }},
    {"clique", [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeCliqueCuts(out, graph); }},
};

constexpr int kRandomPlacements = 400;

TEST(CutValidity, EveryRowHoldsAtRandomAndLeastCostPlacements) {
    const std::vector<NamedGraph> graphs = cutFamilyGraphs();
    std::map<std::string, std::size_t> rowsChecked, rowChecks, failures;
    std::size_t placements = 0;
    std::set<std::size_t> cliqueSizesSeen, starTermCountsSeen;

    for (std::size_t g = 0; g < graphs.size(); ++g) {
        const NamedGraph& graph = graphs[g];
        const int n = graph.matrix.n;
        const int side = gridSideOf(n);

        std::vector<Cells> layouts;
        if (!graph.optimalCells.empty()) {
            // The layout must reach the bound it was built for, so it is a least-cost one.
            ASSERT_EQ(layoutCost(graph.matrix, side, graph.optimalCells), graph.optimalCost) << graph.name;
            layouts.push_back(graph.optimalCells);
        } else if (n <= 6) {
            const auto best = leastCost(graph.matrix, side);
            ASSERT_TRUE(best.has_value()) << graph.name;
            layouts.push_back(best->cells);
        }
        std::mt19937 random(static_cast<unsigned>(1000 + g));
        Cells all(static_cast<std::size_t>(side * side));
        std::iota(all.begin(), all.end(), 0);
        for (int p = 0; p < kRandomPlacements; ++p) {
            std::shuffle(all.begin(), all.end(), random);
            layouts.emplace_back(all.begin(), all.begin() + n);
        }
        placements += layouts.size();

        for (const Family& family : kFamilies) {
            const std::vector<std::string> lines = stepLines(graph.matrix, family.step);
            std::vector<LpRow> rows;
            for (const std::string& line : lines) {
                std::string error;
                auto row = parseRow(line, &error);
                ASSERT_TRUE(row.has_value()) << graph.name << ": " << line << ": " << error;
                if (family.name == std::string("clique")) cliqueSizesSeen.insert(row->terms.size());
                if (family.name == std::string("star")) starTermCountsSeen.insert(row->terms.size());
                rows.push_back(*row);
            }
            const PlacementRows evaluator(rows, side, n);
            rowsChecked[family.name] += rows.size();
            for (const Cells& cells : layouts) {
                rowChecks[family.name] += rows.size();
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

    for (const Family& family : kFamilies) {
        std::printf("[ validity ] %-8s rows %zu, row-placement checks %zu, failures %zu\n", family.name,
                    rowsChecked[family.name], rowChecks[family.name], failures[family.name]);
        EXPECT_GT(rowsChecked[family.name], 0u) << family.name;
    }
    std::printf("[ validity ] %zu graphs, %zu placements\n", graphs.size(), placements);
    // The table reaches every clique size from 3 to 9 (3 to 36 terms) and
    // hubs of every degree from 5 to 13.
    for (std::size_t size = 3; size <= 9; ++size)
        EXPECT_TRUE(cliqueSizesSeen.count(size * (size - 1) / 2)) << "no clique row of size " << size;
    for (std::size_t degree = 5; degree <= 13; ++degree)
        EXPECT_TRUE(starTermCountsSeen.count(degree)) << "no star row with " << degree << " terms";
}

}  // namespace
