/*
 * Pins the text of models written without optional row families. Sections and single rows of small
 * graphs are compared literally, and the distance rows are also evaluated on a placement. Row
 * indices in the tests rest on a fixed order: one assignment row per node, one row per cell, then
 * four distance rows for each pair of real nodes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/lp_rows.h"
#include "support/model_text.h"

namespace {

using gridlp::testing::Matrix;
using gridlp::testing::modelText;
using gridlp::testing::modeOptions;
using gridlp::testing::splitModel;

// A failed split is recorded as a test failure but does not end the test; the caller goes on with
// an empty model.
gridlp::testing::LpModel split(const std::string& text) {
    std::string error;
    auto model = splitModel(text, &error);
    EXPECT_TRUE(model) << error;
    return model ? *model : gridlp::testing::LpModel{};
}

TEST(BaseModel, ThreeNodeObjectiveAndClosingSections) {
    Matrix m(3);
    m.edge(0, 1, 0.75);
    m.edge(1, 2, 1.0);
    // Pair (0, 2) has no weight, so it is absent from the objective, yet it still gets its bounds
    // and its integer entry below.
    const std::string text = modelText(m, modeOptions(4));
    EXPECT_EQ(text.substr(0, 40), "Minimize\n+0.75d_0_1 +1d_1_2 \nSubject To\n");
    // Distinct cells are at least 1 apart, and opposite corners of the 3 x 3 grid are 2 + 2 = 4
    // apart.
    std::string closing =
        "Bounds\n1 <= d_0_1\nd_0_1 <= 4\n1 <= d_0_2\nd_0_2 <= 4\n1 <= d_1_2\nd_1_2 <= 4\n"
        "Integers\nd_0_1\nd_0_2\nd_1_2\nBinaries\n";
    for (int v = 0; v < 3; ++v)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                closing += "x_" + std::to_string(v) + "_" + std::to_string(r) + "_" + std::to_string(c) + "\n";
    closing += "End\n";
    // A shorter text would make the unsigned subtraction below wrap around and substr throw.
    ASSERT_GE(text.size(), closing.size());
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
}

TEST(BaseModel, ObjectiveNumberFormatting) {
    struct Case { double weight; const char* line; };
    // Weights carry six significant digits without trailing zeros: 2.123456789 becomes 2.12346 and
    // 1500000 becomes 1.5e+06. Infinity is spelled as a word, and 0.4 lies below the 0.5 from
    // which a pair counts.
    const Case cases[] = {
        {1000000.0, "+1e+06d_0_1 "},   {123456.0, "+123456d_0_1 "}, {2.123456789, "+2.12346d_0_1 "},
        {1500000.0, "+1.5e+06d_0_1 "}, {0.5, "+0.5d_0_1 "},        {1.0, "+1d_0_1 "},
        {std::numeric_limits<double>::infinity(), "+Infinityd_0_1 "},
        {std::numeric_limits<double>::quiet_NaN(), ""},  // an edge, but no term
        {0.4, ""},
    };
    for (const auto& c : cases) {
        Matrix m(2);
        // Only the entry above the diagonal is set, which shows that the objective term does not
        // depend on the mirrored one.
        m.at(0, 1) = c.weight;
        EXPECT_EQ(split(modelText(m, modeOptions(4))).objective, c.line) << c.weight;
    }
}

TEST(BaseModel, PlacementRowsAsWorked) {
    Matrix m(2);
    const auto model = split(modelText(m, modeOptions(4)));
    // Two nodes already get a 3 x 3 grid, hence two assignment rows and nine cell rows.
    ASSERT_GE(model.rows.size(), 2u + 9u);
    EXPECT_EQ(model.rows[0],
              "+ x_0_0_0 + x_0_0_1 + x_0_0_2 + x_0_1_0 + x_0_1_1 + x_0_1_2 + x_0_2_0 + x_0_2_1 + x_0_2_2 = 1");
    EXPECT_EQ(model.rows[2 + 1], "+ x_0_0_1 + x_1_0_1 <= 1");  // cell (0, 1)
}

TEST(BaseModel, DistanceRowPassOneAsWorked) {
    Matrix m(2);
    const auto model = split(modelText(m, modeOptions(4)));
    // 2 assignment rows, 9 cell rows, then the four passes of pair (0, 1).
    ASSERT_EQ(model.rows.size(), 2u + 9u + 4u);
    // Each cell (r, c) gives a row term and then a column term, zeros included: cell (1, 2) has
    // coefficient 1 and then 2. The row therefore states d_0_1 + (r0 - r1) + (c0 - c1) >= 0. With
    // node 0 on (0, 0) and node 1 on (2, 1) this forces d_0_1 >= 3. The other passes use other
    // signs for the two differences.
    EXPECT_EQ(model.rows[11],
              "+ d_0_1 + 0x_0_0_0 - 0x_1_0_0 + 0x_0_0_0 - 0x_1_0_0 "
              "+ 0x_0_0_1 - 0x_1_0_1 + 1x_0_0_1 - 1x_1_0_1 "
              "+ 0x_0_0_2 - 0x_1_0_2 + 2x_0_0_2 - 2x_1_0_2 "
              "+ 1x_0_1_0 - 1x_1_1_0 + 0x_0_1_0 - 0x_1_1_0 "
              "+ 1x_0_1_1 - 1x_1_1_1 + 1x_0_1_1 - 1x_1_1_1 "
              "+ 1x_0_1_2 - 1x_1_1_2 + 2x_0_1_2 - 2x_1_1_2 "
              "+ 2x_0_2_0 - 2x_1_2_0 + 0x_0_2_0 - 0x_1_2_0 "
              "+ 2x_0_2_1 - 2x_1_2_1 + 1x_0_2_1 - 1x_1_2_1 "
              "+ 2x_0_2_2 - 2x_1_2_2 + 2x_0_2_2 - 2x_1_2_2 >= 0");
    // Pass 3 begins with the minus pair of the row terms.
    EXPECT_EQ(model.rows[13].substr(0, 29), "+ d_0_1 - 0x_0_0_0 + 0x_1_0_0");
}

// The four passes together state d >= |dR| + |dC| for every placement.
TEST(BaseModel, DistanceRowsBindExactlyTheManhattanDistance) {
    Matrix m(3);
    const auto model = split(modelText(m, modeOptions(4)));
    std::vector<gridlp::testing::LpRow> distanceRows;
    for (const auto& line : model.rows) {
        if (line.rfind("+ d_", 0) != 0) continue;
        auto row = gridlp::testing::parseRow(line);
        ASSERT_TRUE(row) << line;
        distanceRows.push_back(*row);
    }
    // Three pairs with four passes each.
    ASSERT_EQ(distanceRows.size(), 12u);
    // The distances here are 3 for pair (0, 1), 3 for (0, 2) and 2 for (1, 2).
    gridlp::testing::Placement placement{3, {{0, 0}, {2, 1}, {1, 2}}};
    const auto exact = gridlp::testing::placementValues(placement);
    for (const auto& row : distanceRows) EXPECT_TRUE(gridlp::testing::rowHolds(row, exact));
    // One less than the Manhattan distance must violate at least one pass.
    for (const char* pair : {"d_0_1", "d_0_2", "d_1_2"}) {
        // Lowers one distance by 1 and leaves every other value as it was, so a violated row can
        // only be one that names this pair.
        const auto shorter = [&](const std::string& name) { return exact(name) - (name == pair ? 1.0 : 0.0); };
        int violated = 0;
        for (const auto& row : distanceRows) violated += !gridlp::testing::rowHolds(row, shorter);
        EXPECT_GE(violated, 1) << pair;
    }
}

TEST(BaseModel, EmptyAndSingleNodeModels) {
    {
        // Without nodes the grid still has nine cells, and each cell row is left with no term in
        // front of its relation.
        const auto model = split(modelText(Matrix(0), modeOptions(4)));
        EXPECT_EQ(model.objective, "");
        ASSERT_EQ(model.rows.size(), 9u);
        for (const auto& row : model.rows) EXPECT_EQ(row, "<= 1");
        EXPECT_TRUE(model.bounds.empty() && model.integers.empty() && model.binaries.empty());
    }
    {
        // Nine dummy nodes fill the grid, so row 8 assigns the last of them and row 9 is the first
        // cell row. Cell rows turn into equalities because no cell stays free. The dummies'
        // variables are not declared binary.
        const auto model = split(modelText(Matrix(0), modeOptions(4, true)));
        ASSERT_EQ(model.rows.size(), 18u);  // nine dummy assignment rows, nine cell rows
        EXPECT_EQ(model.rows[8].substr(0, 10), "+ x_8_0_0 ");
        EXPECT_EQ(model.rows[9].substr(model.rows[9].size() - 4), " = 1");
        EXPECT_TRUE(model.binaries.empty());
    }
    {
        const auto model = split(modelText(Matrix(1), modeOptions(4)));
        EXPECT_EQ(model.rows.size(), 1u + 9u);
        // Row 0 is the node's assignment row, so row 1 belongs to cell (0, 0) and has just one
        // term.
        EXPECT_EQ(model.rows[1], "+ x_0_0_0 <= 1");
        ASSERT_EQ(model.binaries.size(), 9u);
        EXPECT_EQ(model.binaries.front(), "x_0_0_0");
        EXPECT_EQ(model.binaries.back(), "x_0_2_2");
    }
}

TEST(BaseModel, FilledGridOfFiveNodes) {
    Matrix m(5);
    m.edge(0, 1);
    const auto model = split(modelText(m, modeOptions(4, true)));
    // 16 assignment rows, 16 cell rows of 16 terms with "= 1", 40 distance rows.
    ASSERT_EQ(model.rows.size(), 16u + 16u + 40u);
    // Five real and eleven dummy nodes fill a 4 x 4 grid, so index 16 is the first row after the
    // assignments. The 40 distance rows come from the ten real pairs only.
    const std::string& cell = model.rows[16];
    EXPECT_EQ(cell.substr(cell.size() - 4), " = 1");
    EXPECT_EQ(std::count(cell.begin(), cell.end(), '+'), 16);
    EXPECT_EQ(model.binaries.size(), 5u * 16u);
    // Each pair has its lower bound first, so index 1 is the upper bound of pair (0, 1): 3 + 3 = 6
    // on side 4.
    EXPECT_EQ(model.bounds[1], "d_0_1 <= 6");
    // Distance rows start at 16 + 16 = 32, and node 5 is the first dummy.
    for (std::size_t k = 32; k < model.rows.size(); ++k)
        EXPECT_EQ(model.rows[k].find("x_5_"), std::string::npos) << "dummy node in a distance row";
}

TEST(BaseModel, ModesWithoutOptionalStepsGiveTheBaseModel) {
    Matrix m(6);
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) m.edge(i, j);  // rich enough for every family
    // The whole text serves as reference, so a difference in spacing or order would fail as well.
    const std::string base = modelText(m, modeOptions(4));
    EXPECT_EQ(modelText(m, modeOptions(-1)), base);
    EXPECT_EQ(modelText(m, modeOptions(1)), base);  // cutMode 1, every switch 0
    auto switchesIgnored = modeOptions(4);
    // The chained assignments set all six switches to 1, which must not change a byte under
    // cutMode 4.
    switchesIgnored.optSymmetry = switchesIgnored.optStarCuts = switchesIgnored.optTriangleRows = 1;
    switchesIgnored.optCliqueCuts = switchesIgnored.optFiveNodeCuts = switchesIgnored.optNeighbourhoodCuts = 1;
    EXPECT_EQ(modelText(m, switchesIgnored), base);
    // The distance rows do not depend on the weights.
    Matrix other(6);
    other.edge(2, 3, 4.0);
    // Only the rows are compared, as the two objectives differ: one graph is complete, the other
    // has a single edge of weight 4.
    const auto a = split(base), b = split(modelText(other, modeOptions(4)));
    EXPECT_EQ(a.rows, b.rows);
}

}  // namespace
