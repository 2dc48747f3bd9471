/*
 * Checks the texts of the rotation row and of the pair ordering rows in two ways: against literal
 * strings, and by meaning, with the text parsed and tried on the cells of small grids. Both
 * generators take the grid side from the global iMax, so a GridSide object must be alive whenever
 * one is called. Pair texts hold two rows separated by a line break, which splitAtBreak takes
 * apart before parseRow reads them and PlacementRows evaluates them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "gridlp/gridlp.h"
#include "support/lp_rows.h"
#include "support/placement_search.h"

namespace {

using gridlp::testing::parseRow;
using gridlp::testing::PlacementRows;

// The generators read the global grid side; each test sets it.
struct GridSide {
    // Saves the old side before overwriting it, and the destructor puts it back at the end of the
    // scope, also when an ASSERT leaves the test early. The object needs a name: an unnamed
    // temporary would restore iMax before the generator runs.
    explicit GridSide(int side) : saved(iMax) { iMax = side; }
    ~GridSide() { iMax = saved; }
    int saved;
};

// Splits at the first line break and drops it. Without a break the second part is empty; further
// breaks would stay inside the second part.
std::pair<std::string, std::string> splitAtBreak(const std::string& text) {
    const std::size_t at = text.find('\n');
    if (at == std::string::npos) return {text, ""};
    return {text.substr(0, at), text.substr(at + 1)};
}

TEST(ForbidRotationText, MatchesWorkedExamplesAndEdgeCases) {
    struct Case { int side; int node; const char* text; };
    // The region is the lower triangle of the first (side + 1) / 2 rows: side 5 gives rows 0 to 2
    // with 1 + 2 + 3 = 6 cells. Side 0 leaves only the relation. Node numbers are printed as
    // given, even negative ones or ones beyond the grid.
    const Case cases[] = {
        {4, 0, "+x_0_0_0 +x_0_1_0 +x_0_1_1 =1"},
        {5, 3, "+x_3_0_0 +x_3_1_0 +x_3_1_1 +x_3_2_0 +x_3_2_1 +x_3_2_2 =1"},
        {0, 0, "=1"},
        {1, 5, "+x_5_0_0 =1"},
        {2, 5, "+x_5_0_0 =1"},
        {3, 0, "+x_0_0_0 +x_0_1_0 +x_0_1_1 =1"},
        {3, 12, "+x_12_0_0 +x_12_1_0 +x_12_1_1 =1"},
        {3, -4, "+x_-4_0_0 +x_-4_1_0 +x_-4_1_1 =1"},
        {6, 0, "+x_0_0_0 +x_0_1_0 +x_0_1_1 +x_0_2_0 +x_0_2_1 +x_0_2_2 =1"},
        {7, 1, "+x_1_0_0 +x_1_1_0 +x_1_1_1 +x_1_2_0 +x_1_2_1 +x_1_2_2 +x_1_3_0 +x_1_3_1 +x_1_3_2 +x_1_3_3 =1"},
    };
    for (const Case& c : cases) {
        GridSide side(c.side);
        EXPECT_EQ(gen_symForbidRotation(c.node), c.text) << "iMax " << c.side << ", node " << c.node;
    }
}

// Every layout must keep a copy that satisfies the row: each cell of the grid
// is carried into the row's region by one of the eight symmetries of the
// square. The region lies on or below the diagonal, so it cuts mirror copies.
TEST(ForbidRotationText, RegionMeetsEveryOrbitOfTheSquare) {
    for (int side = 1; side <= 9; ++side) {
        GridSide grid(side);
        const auto row = parseRow(gen_symForbidRotation(0));
        ASSERT_TRUE(row) << "iMax " << side;
        EXPECT_EQ(row->relation, "=");
        EXPECT_EQ(row->rhs, 1.0);
        std::set<std::pair<int, int>> region;
        for (const auto& [name, coefficient] : row->terms) {
            int r = -1, c = -1;
            ASSERT_EQ(std::sscanf(name.c_str(), "x_0_%d_%d", &r, &c), 2) << name;
            EXPECT_EQ(coefficient, 1.0) << name;
            region.insert({r, c});
        }
        // The set merges repeated cells, so a smaller size than the term count reveals a
        // duplicate.
        EXPECT_EQ(region.size(), row->terms.size()) << "a cell named twice, iMax " << side;
        const int last = side - 1;
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                // The four rotations and four reflections of the cell. On side 4, cell (1, 3) is
                // outside the region, but its image (r, last - c) = (1, 0) is inside.
                const std::pair<int, int> orbit[] = {{r, c}, {c, r}, {last - r, c}, {c, last - r},
                                                     {r, last - c}, {last - c, r}, {last - r, last - c},
                                                     {last - c, last - r}};
                EXPECT_TRUE(std::any_of(std::begin(orbit), std::end(orbit),
                                        [&](const auto& cell) { return region.count(cell) > 0; }))
                    << "cell (" << r << ", " << c << ") of side " << side << " never reaches the region";
            }
        }
        // A cell strictly above the diagonal has its mirror image below it.
        for (const auto& [r, c] : region) EXPECT_LE(c, r) << "iMax " << side;
    }
}

TEST(PairOrderingText, MatchesWorkedExamplesAndEdgeCases) {
    struct Case { int side; int first; int second; const char* text; };
    // The first row weighs a cell by its row r, the second by (side + 1) * r + c, negative for the
    // first node and positive for the second. On side 3, cell 5 is (1, 2) with weight 6 and cell 6
    // is (2, 0) with weight 8: first on 5 and second on 6 gives 2 >= 0, the reverse gives -2.
    // Terms of weight 0 are left out, so side 1 has none.
    const Case cases[] = {
        {2, 0, 1,
         "-1x_0_1_0 +1x_1_1_0 -1x_0_1_1 +1x_1_1_1 >= 0\n"
         "-1x_0_0_1 +1x_1_0_1 -3x_0_1_0 +3x_1_1_0 -3x_0_1_1 +3x_1_1_1 -1x_0_1_1 +1x_1_1_1 >= 0"},
        {3, 0, 1,
         "-1x_0_1_0 +1x_1_1_0 -1x_0_1_1 +1x_1_1_1 -1x_0_1_2 +1x_1_1_2 -2x_0_2_0 +2x_1_2_0 -2x_0_2_1 "
         "+2x_1_2_1 -2x_0_2_2 +2x_1_2_2 >= 0\n"
         "-1x_0_0_1 +1x_1_0_1 -2x_0_0_2 +2x_1_0_2 -4x_0_1_0 +4x_1_1_0 -4x_0_1_1 +4x_1_1_1 -1x_0_1_1 "
         "+1x_1_1_1 -4x_0_1_2 +4x_1_1_2 -2x_0_1_2 +2x_1_1_2 -8x_0_2_0 +8x_1_2_0 -8x_0_2_1 +8x_1_2_1 "
         "-1x_0_2_1 +1x_1_2_1 -8x_0_2_2 +8x_1_2_2 -2x_0_2_2 +2x_1_2_2 >= 0"},
        {2, 1, 0,
         "-1x_1_1_0 +1x_0_1_0 -1x_1_1_1 +1x_0_1_1 >= 0\n"
         "-1x_1_0_1 +1x_0_0_1 -3x_1_1_0 +3x_0_1_0 -3x_1_1_1 +3x_0_1_1 -1x_1_1_1 +1x_0_1_1 >= 0"},
        {2, -2, 13,
         "-1x_-2_1_0 +1x_13_1_0 -1x_-2_1_1 +1x_13_1_1 >= 0\n"
         "-1x_-2_0_1 +1x_13_0_1 -3x_-2_1_0 +3x_13_1_0 -3x_-2_1_1 +3x_13_1_1 -1x_-2_1_1 +1x_13_1_1 >= 0"},
        {1, 0, 1, ">= 0\n>= 0"},
        {0, 4, 7, ">= 0\n>= 0"},
    };
    for (const Case& c : cases) {
        GridSide side(c.side);
        EXPECT_EQ(gen_symPairConstraint(c.first, c.second), c.text)
            << "iMax " << c.side << ", pair " << c.first << ", " << c.second;
    }
}

// On every pair of distinct cells the two rows hold together exactly when the
// second node's cell is not before the first node's cell in row-major order.
TEST(PairOrderingText, HoldsExactlyForRowMajorOrder) {
    for (int side = 2; side <= 6; ++side) {
        GridSide grid(side);
        const std::string text = gen_symPairConstraint(0, 1);
        ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "iMax " << side;
        const auto [firstText, secondText] = splitAtBreak(text);
        const auto rowOrder = parseRow(firstText);
        const auto cellOrder = parseRow(secondText);
        ASSERT_TRUE(rowOrder && cellOrder) << "iMax " << side;
        // Each node has (side - 1) * side cells with r > 0. The second row adds as many terms
        // again for c > 0, written separately even where a cell already has a row term.
        EXPECT_EQ(rowOrder->terms.size(), static_cast<std::size_t>(2 * (side - 1) * side));
        EXPECT_EQ(cellOrder->terms.size(), static_cast<std::size_t>(4 * (side - 1) * side));
        const PlacementRows both({*rowOrder, *cellOrder}, side, 2);
        const PlacementRows cellOnly({*cellOrder}, side, 2);
        for (int first = 0; first < side * side; ++first) {
            for (int second = 0; second < side * side; ++second) {
                // On a shared cell the weights cancel to 0 >= 0, so the rows would hold although
                // second > first is false.
                if (first == second) continue;
                EXPECT_EQ(both.allHold({first, second}), second > first)
                    << "iMax " << side << ", cells " << first << " and " << second;
                // The cell row alone already decides; the row order follows from it.
                EXPECT_EQ(cellOnly.allHold({first, second}), second > first);
            }
        }
    }
}

TEST(PairOrderingText, EqualIndicesCancelOut) {
    GridSide side(4);
    const auto [firstText, secondText] = splitAtBreak(gen_symPairConstraint(3, 3));
    for (const std::string& text : {firstText, secondText}) {
        const auto row = parseRow(text);
        ASSERT_TRUE(row);
        // Terms must be present, or the loop below would pass without checking anything;
        // coefficients() then adds up the terms of each name.
        EXPECT_FALSE(row->terms.empty());
        for (const auto& [name, coefficient] : row->coefficients()) EXPECT_EQ(coefficient, 0.0) << name;
    }
}

}  // namespace
