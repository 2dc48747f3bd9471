/*
 * Checks which triples of nodes get triangle rows, in which order, and under which run options.
 * The expected text comes from rowsOfTriple and rowsOf, and comparisons are of exact strings in
 * exact order. The first tests run the row writer alone through triangleRows, so no option can
 * hold it back. The last two build the whole model with modelRows, where the cut mode and the
 * switch decide whether the rows appear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cuts/cut_steps.h"
#include "support/graph_tables.h"
#include "support/step_output.h"

namespace {

using namespace gridlp::testing;

std::vector<std::string> triangleRows(const Matrix& matrix) {
    return stepLines(matrix, [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeTriangleRows(out, graph); });
}

// The three rows of a triple i < j < k.
std::vector<std::string> rowsOfTriple(std::array<int, 3> triple) {
    // Distance names carry the smaller index first, so the triple must be given in ascending
    // order; otherwise the names would match nothing in the model.
    const std::string ij = "d_" + std::to_string(triple[0]) + "_" + std::to_string(triple[1]);
    const std::string jk = "d_" + std::to_string(triple[1]) + "_" + std::to_string(triple[2]);
    const std::string ik = "d_" + std::to_string(triple[0]) + "_" + std::to_string(triple[2]);
    // The minus sign goes to ik first, then jk, then ij. The tests depend on this order as well as
    // on the text.
    return {"+ " + ij + " + " + jk + " - " + ik + " >= 0", "+ " + ij + " - " + jk + " + " + ik + " >= 0",
            "- " + ij + " + " + jk + " + " + ik + " >= 0"};
}

std::vector<std::string> rowsOf(const std::vector<std::array<int, 3>>& triples) {
    std::vector<std::string> rows;
    for (const auto& triple : triples) {
        const auto three = rowsOfTriple(triple);
        rows.insert(rows.end(), three.begin(), three.end());
    }
    return rows;
}

TEST(TriangleRows, TheTripleOfTheExample) {
    // Only the triple 0, 2, 5 holds both edges, 0.5 + 0.5 = 1. Any other triple sums to at most
    // 0.5 and gets no rows. The expected text is spelled out here so that rowsOfTriple is not its
    // own witness.
    Matrix matrix(6);
    matrix.edge(0, 2, 0.5);
    matrix.edge(2, 5, 0.5);
    const std::vector<std::string> expected = {"+ d_0_2 + d_2_5 - d_0_5 >= 0", "+ d_0_2 - d_2_5 + d_0_5 >= 0",
                                               "- d_0_2 + d_2_5 + d_0_5 >= 0"};
    EXPECT_EQ(triangleRows(matrix), expected);
}

TEST(TriangleRows, WeightSumDecides) {
    struct Edge { int i, j; double weight; };
    struct Case {
        std::string name;
        int nodes;
        std::vector<Edge> edges;
        std::vector<std::array<int, 3>> triples;
    };
    // A triple gets its rows when its weights sum to at least 1; 0.9999 is too little. An edge of
    // 2.0 between 1 and 3 suffices alone, so nodes 0, 2 and 4 each complete a triple with it.
    const std::vector<Case> cases = {
        {"two nodes", 2, {{0, 1, 5.0}}, {}},
        {"no edge", 3, {}, {}},
        {"one edge of 1.0 (sum exactly 1)", 3, {{0, 2, 1.0}}, {{0, 1, 2}}},
        {"one edge below 1.0", 3, {{0, 1, 0.75}}, {}},
        {"one edge of 0.9999", 3, {{1, 2, 0.9999}}, {}},
        {"two edges of 0.5", 3, {{0, 1, 0.5}, {1, 2, 0.5}}, {{0, 1, 2}}},
        {"0.5 with 0.49, zeroed at intake", 3, {{0, 1, 0.5}, {1, 2, 0.49}}, {}},
        {"a triangle, once", 3, {{0, 1, 0.5}, {0, 2, 0.5}, {1, 2, 0.5}}, {{0, 1, 2}}},
        {"heavy edge reaches every third node", 5, {{1, 3, 2.0}}, {{0, 1, 3}, {1, 2, 3}, {1, 3, 4}}},
        {"K4 in lexicographic order", 4,
         {{0, 1, 1.0}, {0, 2, 1.0}, {0, 3, 1.0}, {1, 2, 1.0}, {1, 3, 1.0}, {2, 3, 1.0}},
         {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        Matrix matrix(c.nodes);
        for (const Edge& e : c.edges) matrix.edge(e.i, e.j, e.weight);
        EXPECT_EQ(triangleRows(matrix), rowsOf(c.triples)) << c.name;
    }
}

TEST(TriangleRows, OnlyTheUpperTriangleIsRead) {
    Matrix lowerOnly(4);
    // Each of these weights would be enough for rows if it were read, and so would the 9.0 on the
    // diagonal.
    lowerOnly.at(2, 0) = lowerOnly.at(3, 1) = lowerOnly.at(3, 2) = 1.0;
    for (int v = 0; v < 4; ++v) lowerOnly.at(v, v) = 9.0;
    EXPECT_TRUE(triangleRows(lowerOnly).empty());

    Matrix upperOnly(4);
    upperOnly.at(0, 2) = upperOnly.at(2, 3) = 0.5;
    upperOnly.at(1, 0) = 1.0;  // below the diagonal: ignored
    EXPECT_EQ(triangleRows(upperOnly), rowsOf({{0, 2, 3}}));
}

TEST(TriangleRows, GateOfTheRun) {
    Matrix matrix(3);
    matrix.edge(0, 1, 0.5);
    matrix.edge(1, 2, 0.5);
    const std::vector<std::string> triple = rowsOfTriple({0, 1, 2});
    struct Case { int cutMode; int optTriangleRows; bool written; };
    // Modes 0, 2 and 3 write the rows with the switch off, mode 1 needs it nonzero (5 counts as
    // on), and modes 4 and -1 ignore it.
    const Case cases[] = {{0, 0, true}, {2, 0, true}, {3, 0, true}, {3, 1, true}, {1, 0, false},
                          {1, 5, true}, {4, 1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        gridlp::RunOptions options = modeOptions(c.cutMode);
        options.optTriangleRows = c.optTriangleRows;
        const std::vector<std::string> rows = modelRows(matrix, options);
        // The three rows must stand next to each other and in order, not merely occur somewhere in
        // the model.
        const bool found = std::search(rows.begin(), rows.end(), triple.begin(), triple.end()) != rows.end();
        EXPECT_EQ(found, c.written) << "cutMode " << c.cutMode << ", switch " << c.optTriangleRows;
    }
}

TEST(TriangleRows, ModeThreeWritesTheseRowsAlone) {
    // Base rows of n = 4 (iMax 3): 4 assignment, 9 cell and 24 distance rows.
    Matrix matrix = completeGraph(4, 1.0);
    gridlp::RunOptions options = modeOptions(3);
    options.optStarCuts = options.optCliqueCuts = options.optSymmetry = options.optFiveNodeCuts =
        options.optNeighbourhoodCuts = 1;
    const std::vector<std::string> rows = modelRows(matrix, options);
    // 24 is four rows for each of 6 pairs, 12 is three rows for each of 4 triples. The exact count
    // shows that the other switches added nothing, and makes the step back by 12 below valid.
    ASSERT_EQ(rows.size(), 4u + 9u + 24u + 12u);
    const std::vector<std::string> tail(rows.end() - 12, rows.end());
    EXPECT_EQ(tail, rowsOf({{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}));
}

}  // namespace
