/*
 * Checks which symmetry rows a graph gets and in which order: two anchor rows, then two lines for
 * each pair of neighbours in a twin class, then at most one rotation row. Most tests build a small
 * graph, collect its rows with rowsBeyondBaseModel and compare them with an expected list. That
 * list is partly made by the generators, which read the global iMax, so the model has to be built
 * first: its run leaves the grid side there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gridlp/gridlp.h"
#include "support/lp_rows.h"
#include "support/model_text.h"
#include "support/placement_search.h"
#include "support/step_output.h"
#include "symmetry/symmetry_steps.h"

namespace {

using gridlp::RunOptions;
using gridlp::testing::Matrix;
using gridlp::testing::modelRows;
using gridlp::testing::modeOptions;
using gridlp::testing::parseRow;
using gridlp::testing::rowsBeyondBaseModel;

// Under cutMode 1 the symmetry step follows its switch, so it has to be turned on here.
RunOptions symmetryOnly(bool fillGrid) {
    RunOptions options = modeOptions(1, fillGrid);
    options.optSymmetry = 1;
    return options;
}

struct Edge { int i, j; double weight = 1.0; };

Matrix graphOf(int nodes, const std::vector<Edge>& edges) {
    Matrix matrix(nodes);
    for (const Edge& e : edges) matrix.edge(e.i, e.j, e.weight);
    return matrix;
}

// The two lines of a pair text, as the step writes them (the generator's own
// text is checked against the worked examples elsewhere).
void appendPairLines(std::vector<std::string>& lines, int first, int second) {
    // Uses the current iMax, so call it after the run whose rows are compared. The text must
    // contain a line break: without one, npos + 1 wraps to 0 and the whole text would be appended
    // twice.
    const std::string text = gen_symPairConstraint(first, second);
    const std::size_t at = text.find('\n');
    lines.push_back(text.substr(0, at));
    lines.push_back(text.substr(at + 1));
}

TEST(SymmetryRows, FiveNodeExampleWithTwinsOneAndTwo) {
    // Nodes 1 and 2 both have exactly the neighbours 0 and 3, so swapping them changes no cost and
    // they form the one pair. Node 0 is the first node without a twin and gets the rotation row.
    const Matrix matrix = graphOf(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}});
    const auto rows = rowsBeyondBaseModel(matrix, symmetryOnly(false));
    ASSERT_EQ(iMax, 4);
    std::vector<std::string> expected = {
        "+x_0_0_0 +x_1_0_0 +x_2_0_0 +x_3_0_0 +x_4_0_0 +x_0_1_0 +x_1_1_0 +x_2_1_0 +x_3_1_0 +x_4_1_0 "
        "+x_0_2_0 +x_1_2_0 +x_2_2_0 +x_3_2_0 +x_4_2_0 +x_0_3_0 +x_1_3_0 +x_2_3_0 +x_3_3_0 +x_4_3_0 >= 1",
        "+x_0_0_0 +x_1_0_0 +x_2_0_0 +x_3_0_0 +x_4_0_0 +x_0_0_1 +x_1_0_1 +x_2_0_1 +x_3_0_1 +x_4_0_1 "
        "+x_0_0_2 +x_1_0_2 +x_2_0_2 +x_3_0_2 +x_4_0_2 +x_0_0_3 +x_1_0_3 +x_2_0_3 +x_3_0_3 +x_4_0_3 >= 1",
    };
    appendPairLines(expected, 1, 2);
    expected.push_back("+x_0_0_0 +x_0_1_0 +x_0_1_1 =1");
    EXPECT_EQ(rows, expected);
}

TEST(SymmetryRows, TwoNodesFillingTheGridFormOneChain) {
    const auto rows = rowsBeyondBaseModel(Matrix(2), symmetryOnly(true));
    ASSERT_EQ(iMax, 3);
    std::vector<std::string> expected = {
        "+x_0_0_0 +x_1_0_0 +x_0_1_0 +x_1_1_0 +x_0_2_0 +x_1_2_0 >= 1",
        "+x_0_0_0 +x_1_0_0 +x_0_0_1 +x_1_0_1 +x_0_0_2 +x_1_0_2 >= 1",
    };
    // Two real nodes and seven dummies fill the nine cells. None has an edge, so nodes 0 to 8 are
    // one class with eight consecutive pairs, and no node is left for a rotation row. The anchors
    // above name only the real nodes.
    for (int v = 0; v < 8; ++v) appendPairLines(expected, v, v + 1);
    EXPECT_EQ(rows, expected);
}

TEST(SymmetryRows, OneNodeAnchorsOnItsOwnTerms) {
    for (const bool fillGrid : {false, true}) {
        const auto rows = rowsBeyondBaseModel(Matrix(1), symmetryOnly(fillGrid));
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0], "+x_0_0_0 +x_0_1_0 +x_0_2_0 >= 1");
        EXPECT_EQ(rows[1], "+x_0_0_0 +x_0_0_1 +x_0_0_2 >= 1");
        std::vector<std::string> tail;
        if (fillGrid) {
            for (int v = 0; v < 8; ++v) appendPairLines(tail, v, v + 1);  // node 0 and eight dummies
        } else {
            // Without dummies the node has no twin, so it takes the rotation row instead.
            tail.push_back("+x_0_0_0 +x_0_1_0 +x_0_1_1 =1");
        }
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.end()), tail) << "fillGrid " << fillGrid;
    }
}

// Anchor rows checked by meaning: each names x of every real node on the
// cells of column 0 (then row 0), coefficient 1, ">= 1".
void expectAnchorRows(const std::vector<std::string>& rows, int realNodes, int side, const std::string& name) {
    // An ASSERT in this helper ends only the helper, not the calling test, so the caller must
    // check the row count again before it skips the anchors.
    ASSERT_GE(rows.size(), 2u) << name;
    for (int which = 0; which < 2; ++which) {
        const auto row = parseRow(rows[which]);
        ASSERT_TRUE(row) << name << ": " << rows[which];
        EXPECT_EQ(row->relation, ">=") << name;
        EXPECT_EQ(row->rhs, 1.0) << name;
        std::map<std::string, double> expected;
        for (int k = 0; k < side; ++k)
            for (int v = 0; v < realNodes; ++v)
                expected["x_" + std::to_string(v) + "_" + (which == 0 ? std::to_string(k) + "_0"
                                                                       : "0_" + std::to_string(k))] = 1.0;
        EXPECT_EQ(row->coefficients(), expected) << name << ", anchor row " << which;
        // Equal coefficient sums alone would accept a name split over two terms, such as 0.5 +
        // 0.5; the term count rules that out.
        EXPECT_EQ(row->terms.size(), expected.size()) << name;
    }
}

TEST(SymmetryRows, TwinClassesPairsAndRotationNode) {
    const double nan = std::nan("");
    // What a graph should produce: anchors says whether the two anchor rows come first, pairs
    // lists the ordered pairs in output order, and an empty rotationNode means that no rotation
    // row follows.
    struct Case {
        const char* name;
        int nodes;
        std::vector<Edge> edges;
        bool fillGrid;
        bool anchors;
        std::vector<std::pair<int, int>> pairs;
        std::optional<int> rotationNode;
    };
    std::vector<std::pair<int, int>> dummyChainFrom2;
    for (int v = 2; v < 8; ++v) dummyChainFrom2.push_back({v, v + 1});
    std::vector<std::pair<int, int>> withOneTwoAndDummies = {{1, 2}};
    // Five real nodes on a 4 x 4 grid leave eleven dummies, 5 to 15, hence ten pairs.
    for (int v = 5; v < 15; ++v) withOneTwoAndDummies.push_back({v, v + 1});
    std::vector<std::pair<int, int>> isolatedWithDummies = {{0, 1}};
    isolatedWithDummies.insert(isolatedWithDummies.end(), dummyChainFrom2.begin(), dummyChainFrom2.end());
    std::vector<std::pair<int, int>> nineDummies;
    for (int v = 0; v < 8; ++v) nineDummies.push_back({v, v + 1});

    // Two nodes are twins when their weights to each other node are equal; the weight between the
    // two is not compared. In the weighted K4, nodes 2 and 3 both have 1 to node 0 and 0.5 to node
    // 1, while 0 and 1 differ towards node 2. NaN is unequal to itself, so it separates the ends
    // of a path but does no harm on the pair's own edge. The rotation node is the lowest one
    // without a twin.
    const Case cases[] = {
        {"path of four: no anchors, no twins", 4, {{0, 1}, {1, 2}, {2, 3}}, false, false, {}, 0},
        {"triangle: one class", 3, {{0, 1}, {1, 2}, {0, 2}}, false, true, {{0, 1}, {1, 2}}, std::nullopt},
        {"path of three: the ends", 3, {{0, 1}, {1, 2}}, false, true, {{0, 2}}, 1},
        {"star of three leaves: chain, never (1, 3)", 4, {{0, 1}, {0, 2}, {0, 3}}, false, false,
         {{1, 2}, {2, 3}}, 0},
        {"complete graph on four", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, false, false,
         {{0, 1}, {1, 2}, {2, 3}}, std::nullopt},
        {"K4 with unequal weights: only 2 and 3 swap at equal cost", 4,
         {{0, 1, 0.5}, {0, 2, 1}, {0, 3, 1}, {1, 2, 0.5}, {1, 3, 0.5}, {2, 3, 0.5}}, false, false,
         {{2, 3}}, 0},
        {"path of three, unequal weights", 3, {{0, 1, 1}, {1, 2, 2}}, false, true, {}, 0},
        {"path of three, NaN weights", 3, {{0, 1, nan}, {1, 2, nan}}, false, true, {}, 0},
        {"NaN on the pair itself does not matter", 2, {{0, 1, nan}}, false, true, {{0, 1}}, std::nullopt},
        {"square and an isolated node", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, false, true, {{0, 2}, {1, 3}}, 4},
        {"two isolated nodes", 2, {}, false, true, {{0, 1}}, std::nullopt},
        {"no node", 0, {}, false, false, {}, std::nullopt},
        {"no node, nine dummies", 0, {}, true, false, nineDummies, std::nullopt},
        {"isolated real node joins the dummies", 3, {{0, 1}}, true, true, isolatedWithDummies, std::nullopt},
        {"five-node example filling the grid", 5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}}, true, true,
         withOneTwoAndDummies, 0},
    };
    for (const Case& c : cases) {
        const auto rows = rowsBeyondBaseModel(graphOf(c.nodes, c.edges), symmetryOnly(c.fillGrid));
        std::size_t at = 0;
        if (c.anchors) {
            expectAnchorRows(rows, c.nodes, iMax, c.name);
            at = 2;
        }
        std::vector<std::string> expected;
        for (const auto& [first, second] : c.pairs) appendPairLines(expected, first, second);
        if (c.rotationNode) expected.push_back(gen_symForbidRotation(*c.rotationNode));
        // Guards the iterator arithmetic below when fewer rows than the two anchors were written.
        ASSERT_LE(at, rows.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(rows.begin() + static_cast<std::ptrdiff_t>(at), rows.end()), expected)
            << c.name;
    }
}

// The step runs under cutMode 0 and 2 whatever the switch holds, and under 1
// only with the switch on. Two nodes keep the cut families quiet under 3.
TEST(SymmetryRows, GateFollowsModeAndSwitch) {
    const Matrix matrix = graphOf(2, {{0, 1}});
    const auto symmetry = rowsBeyondBaseModel(matrix, symmetryOnly(false));
    ASSERT_EQ(symmetry.size(), 4u);  // two anchors and one pair
    struct Case { int cutMode; int optSymmetry; bool written; };
    // Any nonzero switch counts as on, hence the case with 7. Modes 3, 4 and -1 ignore the switch.
    const Case cases[] = {{0, 0, true}, {2, 0, true}, {1, 1, true}, {1, 7, true}, {1, 0, false},
                          {3, 0, false}, {3, 1, false}, {4, 1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        RunOptions options = modeOptions(c.cutMode, false);
        options.optSymmetry = c.optSymmetry;
        const auto rows = rowsBeyondBaseModel(matrix, options);
        if (c.written) {
            ASSERT_GE(rows.size(), symmetry.size()) << "cutMode " << c.cutMode;
            // Only the first four rows are compared, since other families may add rows after them
            // under cutMode 0 and 2.
            EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4), symmetry)
                << "cutMode " << c.cutMode << ", optSymmetry " << c.optSymmetry;
        } else {
            EXPECT_TRUE(rows.empty()) << "cutMode " << c.cutMode << ", optSymmetry " << c.optSymmetry;
        }
    }
}

// The step draws on the grid of its own run: a stale iMax left by another
// run must not change a row.
TEST(SymmetryRows, RowsFollowTheGridOfTheRunNotTheGlobal) {
    const Matrix matrix = graphOf(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}});
    const auto inRun = rowsBeyondBaseModel(matrix, symmetryOnly(false));
    ASSERT_EQ(inRun.size(), 5u);  // two anchors, a pair and the rotation row
    const int runSide = iMax;
    // The run used side 4, so a step that read the global would now write rows for side 7. The old
    // value is put back before the comparison so that the change does not outlast the test.
    iMax = runSide + 3;
    const auto alone = gridlp::testing::stepLines(
        matrix, [](gridlp::LineWriter& out, gridlp::Graph& graph) { gridlp::writeSymmetryRows(out, graph); });
    iMax = runSide;
    EXPECT_EQ(alone, inRun);
}

}  // namespace
