// A start layout moved into the orientation the model keeps: every row of the
// model file, read back from its text, holds for it, and its cost is the
// cost of the layout it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"
#include "gridlp/model_start.h"
#include "graph/graph.h"
#include "support/graph_tables.h"
#include "support/lp_rows.h"
#include "support/model_text.h"
#include "support/placement_search.h"

namespace {

using gridlp::testing::Cells;
using gridlp::testing::Matrix;

// One choice of optional rows, used on both sides of a check: optionsFor hands it to
// gridlp_orient_start, runOptionsFor to the model text. Both must carry the same values, or a
// layout would be oriented for other rows than those it is tested against.
struct RowChoice {
    const char* name;
    int cutMode;
    int optSymmetry;
};

// The default rows, every family, the symmetry rows alone, and no optional row.
const RowChoice kRowChoices[] = {{"default", 0, 0}, {"all", 2, 0}, {"symmetry", 1, 1}, {"none", -1, 0}};

// The defaults are filled in first, so fields not set here keep the library's values. The
// overrides have to follow that call, which would otherwise overwrite them.
gridlp_options optionsFor(const RowChoice& choice, bool fillGrid) {
    gridlp_options options;
    gridlp_default_options(&options);
    options.cutMode = choice.cutMode;
    options.optSymmetry = choice.optSymmetry;
    options.fillGrid = fillGrid ? 1 : 0;
    return options;
}

gridlp::RunOptions runOptionsFor(const RowChoice& choice, bool fillGrid) {
    gridlp::RunOptions options = gridlp::testing::modeOptions(choice.cutMode, fillGrid);
    options.optSymmetry = choice.optSymmetry;
    return options;
}

// Graphs with twins of every kind: leaves of a star, isolated nodes, a
// clique whose nodes are all twins, and graphs with none.
std::vector<std::pair<std::string, Matrix>> graphs() {
    std::vector<std::pair<std::string, Matrix>> table;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        table.push_back({"random 7, seed " + std::to_string(seed), gridlp::testing::randomWeightedGraph(7, 0.5, false, seed)});
        table.push_back({"random 11, seed " + std::to_string(seed), gridlp::testing::randomWeightedGraph(11, 0.3, false, 10 + seed)});
    }
    table.push_back({"star of 5 leaves and 2 isolated nodes", gridlp::testing::hubGraph(5, 2, 0, false, 1)});
    table.push_back({"hub with weighted extras", gridlp::testing::hubGraph(6, 3, 4, true, 2)});
    table.push_back({"clique of 5", gridlp::testing::completeGraph(5, 1.0)});
    Matrix path(6);
    for (int v = 0; v + 1 < 4; ++v) path.edge(v, v + 1);  // a path of 4, nodes 4 and 5 isolated
    table.push_back({"path of 4 and 2 isolated nodes", path});
    Matrix twoNodes(2);
    twoNodes.edge(0, 1, 2.0);
    table.push_back({"one edge", twoNodes});
    return table;
}

// Draws distinct cells by shuffling the numbers 0 to side * side - 1 and keeping the first ones.
// nodes must not exceed side * side: resize would then append zeros and put several nodes on cell
// 0. The generator is passed by reference, so successive calls continue its sequence.
Cells randomLayout(int nodes, int side, std::mt19937& random) {
    Cells cells(static_cast<std::size_t>(side) * side);
    std::iota(cells.begin(), cells.end(), 0);
    std::shuffle(cells.begin(), cells.end(), random);
    cells.resize(static_cast<std::size_t>(nodes));
    return cells;
}

TEST(StartOrientation, EveryRowOfTheModelHoldsAtTheSameCost) {
    std::mt19937 random(7);
    for (const auto& [name, matrix] : graphs()) {
        const int side = gridlp::gridSideFor(matrix.n);
        for (const bool fillGrid : {false, true}) {
            // With fillGrid, dummies bring the count up to one node per cell, so oriented has side
            // * side entries while cells still lists the real nodes alone.
            const int totalNodes = fillGrid ? side * side : matrix.n;
            for (const RowChoice& choice : kRowChoices) {
                const std::string text = gridlp::testing::modelText(matrix, runOptionsFor(choice, fillGrid));
                const auto model = gridlp::testing::splitModel(text);
                ASSERT_TRUE(model) << name;
                // Kept in the order of model->rows, so that an index from firstViolated also finds
                // the text of the broken row.
                std::vector<gridlp::testing::LpRow> rows;
                for (const std::string& line : model->rows) rows.push_back(*gridlp::testing::parseRow(line));
                const gridlp::testing::PlacementRows check(rows, side, totalNodes);
                const gridlp_options options = optionsFor(choice, fillGrid);
                int brokenAsGiven = 0;
                for (int trial = 0; trial < 40; ++trial) {
                    const Cells cells = randomLayout(matrix.n, side, random);
                    const std::string what = name + ", " + choice.name + (fillGrid ? ", fillGrid" : "") +
                                             ", trial " + std::to_string(trial);
                    // Counts the layouts that break some row before orienting. The dummies get
                    // cells first, since rows may name them as well.
                    if (!check.allHold(gridlp::testing::withDummiesInCellOrder(cells, side, totalNodes)))
                        ++brokenAsGiven;
                    // -1 is no cell, so an entry the call leaves unwritten fails the range check
                    // below.
                    Cells oriented(static_cast<std::size_t>(totalNodes), -1);
                    gridlp_report report{};
                    ASSERT_EQ(gridlp_orient_start(matrix.values.data(), matrix.n, matrix.n, &options, cells.data(),
                                                  oriented.data(), &report),
                              GRIDLP_OK)
                        << what << ": " << report.message;
                    EXPECT_EQ(report.iMax, side);
                    // After sorting, equal cells stand side by side and the two ends bound the
                    // rest, so three checks establish distinct cells inside the grid.
                    Cells sorted = oriented;
                    std::sort(sorted.begin(), sorted.end());
                    ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << what;
                    ASSERT_GE(sorted.front(), 0) << what;
                    ASSERT_LT(sorted.back(), side * side) << what;
                    // A negative result means that no row is broken. It is never used as an index
                    // then, because gtest evaluates the streamed message only when the expectation
                    // fails.
                    const int violated = check.firstViolated(oriented);
                    EXPECT_LT(violated, 0) << what << ": violates " << model->rows[static_cast<std::size_t>(violated)];
                    const Cells realPart(oriented.begin(), oriented.begin() + matrix.n);
                    EXPECT_EQ(gridlp::testing::layoutCost(matrix, side, realPart),
                              gridlp::testing::layoutCost(matrix, side, cells))
                        << what;
                }
                // Random layouts must mostly break the symmetry rows, or the
                // checks above would pass without any orienting.
                if (choice.cutMode != -1 && matrix.n > 2) {
                    // More than 10 of the 40 trials must have failed as given. The choice "none"
                    // is exempt because it has no symmetry rows to break.
                    EXPECT_GT(brokenAsGiven, 10) << name << ", " << choice.name;
                }
            }
        }
    }
}

TEST(StartOrientation, LeavesTheGlobalsOfTheLastRunAlone) {
    Matrix matrix = gridlp::testing::randomWeightedGraph(7, 0.5, false, 3);
    int n = 7;
    // Marker values: a graph of 7 nodes has at most 21 edges, so 99 and 98 cannot be its own
    // counts and a write by the call would show. 0.25f is exact in binary, which allows the plain
    // equality check below.
    nNodes = 99, nEdges = 98, iMax = 97, edgeDensity = 0.25f;
    gridlp_options options;
    gridlp_default_options(&options);
    const Cells cells = {0, 1, 2, 3, 4, 5, 6};
    Cells oriented(7);
    ASSERT_EQ(gridlp_orient_start(matrix.values.data(), n, n, &options, cells.data(), oriented.data(), nullptr),
              GRIDLP_OK);
    EXPECT_EQ(nNodes, 99);
    EXPECT_EQ(nEdges, 98);
    EXPECT_EQ(iMax, 97);
    EXPECT_EQ(edgeDensity, 0.25f);
}

TEST(StartOrientation, RefusesWhatIsNoLayoutOfTheGrid) {
    const Matrix matrix = gridlp::testing::completeGraph(3, 1.0);  // grid side 3
    gridlp_options options;
    gridlp_default_options(&options);
    struct Case {
        const char* name;
        Cells cells;
        int nodes;
        const char* message;
    };
    // The cells of this grid run from 0 to 8, so 9 is the first one outside. The last case has
    // valid cells, which leaves the count as the only reason to refuse.
    const Case cases[] = {
        {"cell past the grid", {0, 1, 9}, 3, "node 2 is on cell 9, outside the 3 x 3 grid"},
        {"negative cell", {-1, 1, 2}, 3, "node 0 is on cell -1, outside the 3 x 3 grid"},
        {"two nodes on a cell", {4, 1, 4}, 3, "nodes 0 and 2 are both on cell 4"},
        {"negative node count", {0, 1, 2}, -1, "the node count is negative"},
    };
    for (const Case& c : cases) {
        Cells oriented(9, -1);
        gridlp_report report{};
        EXPECT_EQ(gridlp_orient_start(matrix.values.data(), 3, c.nodes, &options, c.cells.data(), oriented.data(),
                                      &report),
                  GRIDLP_ERROR_ARGUMENT)
            << c.name;
        EXPECT_STREQ(report.message, c.message) << c.name;
    }
    // Null options need a call of their own, since the loop above always passes a valid pointer.
    gridlp_report report{};
    Cells oriented(3);
    const Cells cells = {0, 1, 2};
    EXPECT_EQ(gridlp_orient_start(matrix.values.data(), 3, 3, nullptr, cells.data(), oriented.data(), &report),
              GRIDLP_ERROR_ARGUMENT);
    EXPECT_STREQ(report.message, "no options given");
}

}  // namespace
