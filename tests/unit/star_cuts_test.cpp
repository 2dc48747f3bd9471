#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cuts/star_cuts.h"
#include "cuts/cut_steps.h"
#include "support/graph_tables.h"
#include "support/step_output.h"

namespace {

using namespace gridlp::testing;

std::vector<std::string> starRows(const Matrix& matrix, bool fillGrid = false) {
    return stepLines(
        matrix, [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeStarCuts(out, graph); }, fillGrid);
}

TEST(StarBound, WorkedValuesAndNearestCells) {
    struct Case { int neighbours; int bound; };
    const Case worked[] = {{0, 0}, {1, 1}, {4, 4}, {5, 6}, {6, 8}, {7, 10}, {8, 12}, {9, 14}, {10, 16},
                           {11, 18}, {12, 20}, {13, 23}, {14, 26}, {24, 56}, {25, 60}};
    for (const Case& c : worked) EXPECT_EQ(gridlp::starBound(c.neighbours), c.bound) << c.neighbours;
    // The ring formula is the sum of the c nearest cells around a centre.
    for (int neighbours = 0; neighbours <= 120; ++neighbours)
        EXPECT_EQ(gridlp::starBound(neighbours), nearestCellsDistanceSum(neighbours)) << neighbours;
}

TEST(StarCuts, RowsOfHubs) {
    struct Case {
        std::string name;
        Matrix matrix;
        std::vector<std::string> rows;
    };
    std::vector<Case> cases;

    Matrix example(6);
    for (int j : {0, 1, 2, 4, 5}) example.edge(3, j);
    cases.push_back({"node 3 of six, both sides of the diagonal", example,
                     {"+ d_0_3 + d_1_3 + d_2_3 + d_3_4 + d_3_5  >= 6"}});

    Matrix degreeFour(5);
    for (int j = 1; j <= 4; ++j) degreeFour.edge(0, j);
    cases.push_back({"degree 4 gets no row", degreeFour, {}});

    Matrix diagonal = hubGraph(5, 0, 0, false, 0);
    for (int v = 0; v < diagonal.n; ++v) diagonal.at(v, v) = 7.0;
    cases.push_back({"diagonal is never a term", diagonal, {"+ d_0_1 + d_0_2 + d_0_3 + d_0_4 + d_0_5  >= 6"}});

    // Edges 0-1..0-5 only in row 0, and the lower triangle of row 6 heavy
    // towards 0..5: node 6 has degree 0 and gets no row whatever its row holds.
    Matrix upperOnly(7);
    for (int j = 1; j <= 5; ++j) upperOnly.at(0, j) = 1.0;
    for (int j = 0; j <= 5; ++j) upperOnly.at(6, j) = 1.0;
    cases.push_back({"asymmetric: degree from the upper triangle, terms from the own row", upperOnly,
                     {"+ d_0_1 + d_0_2 + d_0_3 + d_0_4 + d_0_5  >= 6"}});

    // Node 5's edges to 0..4 stand only in column 5 of rows 0..4: degree 5,
    // but its own row is empty, so the row has no term and bound 0. Node 0's
    // row also holds an entry towards 5 below 0.5 (zeroed at intake).
    Matrix emptyOwnRow(6);
    for (int i = 0; i < 5; ++i) emptyOwnRow.at(i, 5) = 1.0;
    emptyOwnRow.at(5, 4) = 0.49;
    cases.push_back({"asymmetric: degree 5 with an empty own row", emptyOwnRow, {" >= 0"}});

    // Node 7's edges to 0..4 stand only in column 7 (degree 5), while its own
    // row, all below the diagonal, is heavy towards 0..6: seven terms, bound 10.
    Matrix moreInRow(8);
    for (int i = 0; i < 5; ++i) moreInRow.at(i, 7) = 1.0;
    for (int j = 0; j < 7; ++j) moreInRow.at(7, j) = 0.5;
    cases.push_back({"asymmetric: row holds more than the degree", moreInRow,
                     {"+ d_0_7 + d_1_7 + d_2_7 + d_3_7 + d_4_7 + d_5_7 + d_6_7  >= 10"}});

    Matrix twoHubs(8);
    for (int j = 2; j < 8; ++j) twoHubs.edge(0, j);
    for (int j = 3; j < 8; ++j) twoHubs.edge(1, j);
    cases.push_back({"two hubs, in node order", twoHubs,
                     {"+ d_0_2 + d_0_3 + d_0_4 + d_0_5 + d_0_6 + d_0_7  >= 8",
                      "+ d_1_3 + d_1_4 + d_1_5 + d_1_6 + d_1_7  >= 6"}});

    std::string thirteen;
    for (int j = 1; j <= 13; ++j) thirteen += "+ d_0_" + std::to_string(j) + " ";
    cases.push_back({"thirteen neighbours", hubGraph(13, 0, 0, false, 0), {thirteen + " >= 23"}});

    cases.push_back({"no node", Matrix(0), {}});

    for (const Case& c : cases) EXPECT_EQ(starRows(c.matrix), c.rows) << c.name;
}

TEST(StarCuts, DummyNodesTakeNoPart) {
    // Six nodes fill a 4 x 4 grid with ten dummies; the row is unchanged.
    const Matrix hub = hubGraph(5, 0, 0, false, 0);
    EXPECT_EQ(starRows(hub, true), starRows(hub, false));
    EXPECT_EQ(starRows(hub, true).size(), 1u);
}

}  // namespace

namespace {

TEST(StarCuts, GateOfTheRun) {
    const Matrix hub = hubGraph(5, 0, 0, false, 0);
    const std::string row = "+ d_0_1 + d_0_2 + d_0_3 + d_0_4 + d_0_5  >= 6";
    struct Case { int cutMode; int optStarCuts; bool written; };
    const Case cases[] = {{0, 0, true}, {2, 0, true}, {1, 0, false}, {1, 1, true}, {1, 7, true},
                          {3, 1, false}, {4, 1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        gridlp::RunOptions options = modeOptions(c.cutMode);
        options.optStarCuts = c.optStarCuts;
        const std::vector<std::string> rows = modelRows(hub, options);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), row), c.written ? 1 : 0)
            << "cutMode " << c.cutMode << ", switch " << c.optStarCuts;
    }
}

}  // namespace
