/*
 * Compares the rows written by gridlp::writeCliqueCuts with literal rows and counts, and with a
 * slow reference that finds cliques by subset search and then replays the capacity limit of the
 * level-by-level construction. runCliqueCuts collects the lines and the returned count,
 * expectedRows builds its list independently, and expectSameRows compares the two in order, so the
 * order of rows matters as well as their text. The library's bound tables are tested apart,
 * against the least distance sums found by placing cells on a small grid. The last test runs the
 * whole model to see when the family is switched on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cuts/cut_steps.h"
#include "entry/run_model.h"
#include "gridlp/gridlp.h"
#include "support/time_budget.h"
#include "support/graph_tables.h"
#include "support/step_output.h"

namespace {

using namespace gridlp::testing;
using Clique = std::vector<int>;

struct CliqueRun {
    std::vector<std::string> lines;
    int rowCount = -1;
};

CliqueRun runCliqueCuts(const Matrix& matrix) {
    CliqueRun run;
    run.lines = stepLines(matrix, [&](gridlp::LineWriter& out, gridlp::Graph& graph) {
        run.rowCount = gridlp::writeCliqueCuts(out, graph);
    });
    return run;
}

// Clique size of a row, from its number of distance terms.
int cliqueSizeOf(const std::string& row) {
    int terms = 0;
    for (std::size_t at = row.find("d_"); at != std::string::npos; at = row.find("d_", at + 1)) ++terms;
    // A clique of s nodes has s (s - 1) / 2 pairs, one term each. The loop takes the least size
    // with enough pairs: 10 terms pass 1, 3 and 6 and stop at 5 nodes.
    int size = 2;
    while (size * (size - 1) / 2 < terms) ++size;
    return size;
}

std::map<int, int> rowsPerSize(const std::vector<std::string>& lines) {
    std::map<int, int> counts;
    for (const std::string& line : lines) ++counts[cliqueSizeOf(line)];
    return counts;
}

// Reference: every strong clique of a size by plain subset search, in
// lexicographic order of the member lists.
bool strongPair(const Matrix& m, int x, int y) { return m.values[static_cast<std::size_t>(x) * m.n + y] > 0.9; }

// Backtracking with members in ascending order, which yields each clique once and in lexicographic
// order; expectedRows depends on that order. current is the shared stack and is left as it was
// found.
void extendCliques(const Matrix& m, int size, Clique& current, std::vector<Clique>& out) {
    if (static_cast<int>(current.size()) == size) {
        out.push_back(current);
        return;
    }
    for (int v = current.empty() ? 0 : current.back() + 1; v < m.n; ++v) {
        // Every member u is below v, so only entries above the diagonal are read. With no member
        // yet the condition holds for any node.
        if (!std::all_of(current.begin(), current.end(), [&](int u) { return strongPair(m, u, v); })) continue;
        current.push_back(v);
        extendCliques(m, size, current, out);
        current.pop_back();
    }
}

std::vector<Clique> allCliques(const Matrix& m, int size) {
    std::vector<Clique> out;
    Clique current;
    extendCliques(m, size, current, out);
    return out;
}

// Triangles have a format of their own, with spaces around the plus signs, while larger cliques
// put a plus before each term. The table covers sizes 4 to 9, and at() throws for any other size.
std::string rowText(const Clique& c) {
    static const std::map<int, int> kRhs = {{4, 8}, {5, 16}, {6, 25}, {7, 38}, {8, 54}, {9, 72}};
    auto d = [](int x, int y) { return "d_" + std::to_string(x) + "_" + std::to_string(y); };
    if (c.size() == 3) return d(c[0], c[1]) + " + " + d(c[0], c[2]) + " + " + d(c[1], c[2]) + " >= 4";
    std::string text;
    for (std::size_t p = 0; p + 1 < c.size(); ++p)
        for (std::size_t q = p + 1; q < c.size(); ++q) text += "+" + d(c[p], c[q]) + " ";
    return text + ">= " + std::to_string(kRhs.at(static_cast<int>(c.size())));
}

// The rows the family must write: all triangles; all four-cliques after more
// than 3 triangles; then level by level, a clique of size s is found when the
// two cliques that leave out its last and its second-to-last member both lie
// among the first floor(9 * fourCliques / (s - 1)) cliques found of size s - 1.
std::vector<std::string> expectedRows(const Matrix& m) {
    std::vector<std::string> rows;
    if (m.n < 3) return rows;
    const std::vector<Clique> triangles = allCliques(m, 3);
    for (const Clique& c : triangles) rows.push_back(rowText(c));
    // A four-clique holds 4 triangles, so with 3 or fewer none can exist. The stop at 4
    // four-cliques below follows in the same way from the 5 that a five-clique holds.
    if (triangles.size() <= 3) return rows;
    std::vector<Clique> parents = allCliques(m, 4);
    for (const Clique& c : parents) rows.push_back(rowText(c));
    if (parents.size() <= 4) return rows;
    // The capacity counts stored members, and it stays fixed by the number of four-cliques while
    // parents moves on to larger sizes.
    const std::size_t capacity = 9 * parents.size();
    for (int size = 5; size <= 9; ++size) {
        // Each parent takes size - 1 entries. For twelve strong nodes capacity is 9 * 495 = 4455,
        // so at size 7 only 4455 / 6 = 742 of the 924 six-cliques can be joined.
        const std::size_t joinable = std::min(parents.size(), capacity / static_cast<std::size_t>(size - 1));
        const std::set<Clique> allowed(parents.begin(), parents.begin() + static_cast<std::ptrdiff_t>(joinable));
        std::vector<Clique> found;
        for (const Clique& c : allCliques(m, size)) {
            Clique withoutLast(c.begin(), c.end() - 1);
            // For c = {0, 1, 2, 3, 4} the two parents are {0, 1, 2, 3} and {0, 1, 2, 4}: they
            // share all but their last member.
            Clique withoutSecondLast = withoutLast;
            withoutSecondLast.back() = c.back();
            if (allowed.count(withoutLast) && allowed.count(withoutSecondLast)) found.push_back(c);
        }
        if (found.empty()) break;
        for (const Clique& c : found) rows.push_back(rowText(c));
        // The rows of this size stay even when the climb ends here: four five-cliques are written
        // and stop it, five go on to size 6.
        if (found.size() < static_cast<std::size_t>(size)) break;
        parents = found;
    }
    return rows;
}

// Row lists are long: name the first row where they part.
void expectSameRows(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                    const std::string& name) {
    // With both ends given, mismatch stops at the end of the shorter list, so a missing or surplus
    // row at the tail counts as a difference and is shown as (none).
    const auto parted = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (parted.first == actual.end() && parted.second == expected.end()) return;
    const auto index = parted.first - actual.begin();
    ADD_FAILURE() << name << ": " << actual.size() << " rows, expected " << expected.size()
                  << "; first difference at row " << index << ": \""
                  << (parted.first == actual.end() ? "(none)" : *parted.first) << "\" instead of \""
                  << (parted.second == expected.end() ? "(none)" : *parted.second) << "\"";
}

Matrix withoutPair(Matrix m, int x, int y) {
    m.edge(x, y, 0.0);
    return m;
}

TEST(CliqueCuts, RowsOfTheExamples) {
    const CliqueRun run = runCliqueCuts(completeGraph(5, 1.0));
    // Triangles come first, then larger sizes: 10 triangles at 0 to 9, 5 four-cliques at 10 to 14
    // and the five-clique at 15.
    ASSERT_EQ(run.lines.size(), 16u);
    EXPECT_EQ(run.lines[0], "d_0_1 + d_0_2 + d_1_2 >= 4");
    EXPECT_EQ(run.lines[10], "+d_0_1 +d_0_2 +d_0_3 +d_1_2 +d_1_3 +d_2_3 >= 8");
    EXPECT_EQ(run.lines[15], "+d_0_1 +d_0_2 +d_0_3 +d_0_4 +d_1_2 +d_1_3 +d_1_4 +d_2_3 +d_2_4 +d_3_4 >= 16");
}

TEST(CliqueCuts, RowCountsPerSize) {
    Matrix threeTriangles(5);
    // The three triangles all share the pair 0-1, which gives the highest count that still stops
    // before the four-cliques.
    for (auto [x, y] : {std::pair{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}}) threeTriangles.edge(x, y);
    Matrix k4WeakPair = completeGraph(4, 1.0);
    k4WeakPair.edge(1, 3, 0.75);
    Matrix k4Diagonal = completeGraph(4, 1.0);
    for (int v = 0; v < 4; ++v) k4Diagonal.at(v, v) = 0.0;
    // One direction of each pair is filled at a time, which shows that a weight counts only where
    // the row number is below the column number.
    Matrix k4Upper(4), k4Lower(4);
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) k4Upper.at(i, j) = k4Lower.at(j, i) = 1.0;
    Matrix k5Diagonal = completeGraph(5, 1.0);
    for (int v = 0; v < 5; ++v) k5Diagonal.at(v, v) = 0.95;

    struct Case {
        std::string name;
        Matrix matrix;
        std::map<int, int> rows;  // clique size -> rows
        int rowCount;
    };
    // Counts follow from binomials: K6 gives 20 + 15 + 6 + 1 = 42. Taking one pair from K5 removes
    // the 3 triangles and 3 four-cliques that hold it, leaving 7 and 2.
    const std::vector<Case> cases = {
        {"no node", Matrix(0), {}, 0},
        {"two strong nodes", completeGraph(2, 1.0), {}, 0},
        {"K4", completeGraph(4, 1.0), {{3, 4}, {4, 1}}, 5},
        {"K5", completeGraph(5, 1.0), {{3, 10}, {4, 5}, {5, 1}}, 16},
        {"K6", completeGraph(6, 1.0), {{3, 20}, {4, 15}, {5, 6}, {6, 1}}, 42},
        {"K5 but one pair", withoutPair(completeGraph(5, 1.0), 1, 3), {{3, 7}, {4, 2}}, 9},
        {"exactly three triangles", threeTriangles, {{3, 3}}, 3},
        {"weights of exactly 0.9", completeGraph(5, 0.9), {}, 0},
        {"weights just above 0.9", completeGraph(4, 0.9000001), {{3, 4}, {4, 1}}, 5},
        {"K4 with one edge of 0.75", k4WeakPair, {{3, 2}}, 2},
        {"K4 with an empty diagonal", k4Diagonal, {{3, 4}, {4, 1}}, 5},
        {"K5 with a strong diagonal", k5Diagonal, {{3, 10}, {4, 5}, {5, 1}}, 16},
        {"K4 above the diagonal only", k4Upper, {{3, 4}, {4, 1}}, 5},
        {"K4 below the diagonal only", k4Lower, {}, 0},
    };
    for (const Case& c : cases) {
        const CliqueRun run = runCliqueCuts(c.matrix);
        EXPECT_EQ(rowsPerSize(run.lines), c.rows) << c.name;
        EXPECT_EQ(run.rowCount, c.rowCount) << c.name;
        EXPECT_EQ(run.rowCount, static_cast<int>(run.lines.size())) << c.name;
    }
    // The six-clique row of K6 carries 25.
    const std::string sixClique = runCliqueCuts(completeGraph(6, 1.0)).lines.back();
    EXPECT_EQ(sixClique.substr(sixClique.size() - 6), " >= 25");
}

TEST(CliqueCuts, SameRowsAsCliqueSearchOnGraphsOfEverySize) {
    struct Case { std::string name; Matrix matrix; };
    std::vector<Case> cases = {
        {"K7", completeGraph(7, 1.0)},
        {"K9", completeGraph(9, 2.0)},
        {"K10 but two pairs", withoutPair(withoutPair(completeGraph(10, 1.0), 2, 7), 0, 9)},
        {"K12 (capacity reached at seven)", completeGraph(12, 1.0)},
        {"K14", completeGraph(14, 1.0)},
    };
    for (int size = 5; size <= 9; ++size)
        cases.push_back({"planted clique of " + std::to_string(size),
                         strongCliqueGraph(size, 6, true, 300u + static_cast<unsigned>(size))});
    for (unsigned seed = 1; seed <= 5; ++seed)
        cases.push_back({"dense weighted " + std::to_string(seed), randomWeightedGraph(15, 0.85, false, 400 + seed)});
    cases.push_back({"asymmetric dense", randomWeightedGraph(14, 0.9, true, 77)});
    // Two strong groups of seven sharing three nodes.
    Matrix overlap(11);
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 7; ++j) overlap.edge(i, j), overlap.edge(i + 4, j + 4);
    cases.push_back({"two overlapping groups of seven", overlap});

    for (const Case& c : cases) {
        const CliqueRun run = runCliqueCuts(c.matrix);
        expectSameRows(run.lines, expectedRows(c.matrix), c.name);
        EXPECT_EQ(run.rowCount, static_cast<int>(run.lines.size())) << c.name;
    }
}

TEST(CliqueCuts, TwelveStrongNodesOverflowTheMemberStore) {
    // 495 four-cliques give room for 4455 entries: all 792 five-cliques join,
    // but only 742 of the 924 six-cliques.
    const CliqueRun run = runCliqueCuts(completeGraph(12, 1.0));
    const std::map<int, int> rows = rowsPerSize(run.lines);
    EXPECT_EQ(rows.at(4), 495);
    EXPECT_EQ(rows.at(5), 792);
    EXPECT_EQ(rows.at(6), 924);
    EXPECT_LT(rows.at(7), 792);  // some seven-cliques are lost to the capacity
    expectSameRows(run.lines, expectedRows(completeGraph(12, 1.0)), "K12");
}

TEST(CliqueCuts, FourteenStrongNodesRunFast) {
    const Matrix k14 = completeGraph(14, 1.0);
    // The matrix is built before the clock starts, so the time covers the run and the collecting
    // of its lines.
    const auto start = std::chrono::steady_clock::now();
    const CliqueRun run = runCliqueCuts(k14);
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::string perSize;
    for (const auto& [size, rows] : rowsPerSize(run.lines))
        perSize += " " + std::to_string(size) + ":" + std::to_string(rows);
    std::printf("[ timing ] K14 clique cuts: %d rows (size:rows%s) in %.1f ms\n", run.rowCount, perSize.c_str(),
                milliseconds);
    // A run that stopped early would be fast too, so the top size has to be present for the time
    // limit to mean anything.
    EXPECT_TRUE(rowsPerSize(run.lines).count(9)) << "size 9 is reached";
    EXPECT_LT(milliseconds, 500.0 * gridlp::testing::timeBudgetScale());
}

// Least sum of pairwise distances of `count` distinct cells in a 5 x 5
// window, all pairs or all but the farthest pair.
int leastDistanceSum(int count, bool leaveOutOnePair) {
    constexpr int kSide = 5;
    int best = 1 << 30;
    std::vector<int> chosen;
    // A cell number holds its row as a / 5 and its column as a % 5: cells 7 and 13 are (1, 2) and
    // (2, 3), at distance 2.
    auto dist = [](int a, int b) { return std::abs(a / kSide - b / kSide) + std::abs(a % kSide - b % kSide); };
    // Both sums only grow as cells are added, so a partial set that is
    // already no better than the best cannot lead to a better one.
    auto search = [&](auto& self, int next, int sum, int farthest) -> void {
        const int value = leaveOutOnePair ? sum - farthest : sum;
        if (value >= best) return;
        if (static_cast<int>(chosen.size()) == count) {
            best = value;
            return;
        }
        // Starting above the last chosen cell visits each set at most once. For four cells the 2 x
        // 2 square wins: four pairs at 1 and two at 2 give 8, or 6 without one farthest pair.
        for (int cell = next; cell < kSide * kSide; ++cell) {
            int added = 0, far = farthest;
            for (int other : chosen) added += dist(cell, other), far = std::max(far, dist(cell, other));
            chosen.push_back(cell);
            self(self, cell + 1, sum + added, far);
            chosen.pop_back();
        }
    };
    search(search, 0, 0, 0);
    return best;
}

TEST(CliqueTables, BoundsAreTheTightestPackings) {
    for (int size = 1; size <= 9; ++size) {
        EXPECT_EQ(rhsClique[size - 1], leastDistanceSum(size, false)) << "size " << size;
        EXPECT_EQ(rhsQuasiClique[size - 1], size < 2 ? 0 : leastDistanceSum(size, true)) << "size " << size;
    }
    for (int entry = 9; entry < 16; ++entry) {
        EXPECT_EQ(rhsClique[entry], 0) << entry;
        EXPECT_EQ(rhsQuasiClique[entry], 0) << entry;
    }
}

TEST(CliqueCuts, GateOfTheRunAndTheRowCount) {
    // K5: the five-clique row appears only when the family runs, and the run
    // hands on 16 rows then, else 0.
    const Matrix k5 = completeGraph(5, 1.0);
    const std::string row = "+d_0_1 +d_0_2 +d_0_3 +d_0_4 +d_1_2 +d_1_3 +d_1_4 +d_2_3 +d_2_4 +d_3_4 >= 16";
    struct Case { int cutMode; int optCliqueCuts; bool written; };
    // Modes 0 and 2 write the family with the switch at 0, mode 1 only in the case with the switch
    // at 3, and modes 3 and 5 not even with it at 1.
    const Case cases[] = {{0, 0, true}, {2, 0, true}, {1, 0, false}, {1, 3, true}, {3, 1, false}, {5, 1, false}};
    const int devNull = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    for (const Case& c : cases) {
        gridlp::RunOptions options = modeOptions(c.cutMode);
        options.optCliqueCuts = c.optCliqueCuts;
        const std::vector<std::string> rows = modelRows(k5, options);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), row), c.written ? 1 : 0)
            << "cutMode " << c.cutMode << ", switch " << c.optCliqueCuts;
        gridlp::LineWriter out(devNull);
        const gridlp::RunSummary summary = gridlp::runModel(out, k5.values.data(), k5.n, k5.n, options);
        EXPECT_EQ(summary.cliqueRowCount, c.written ? 16 : 0) << "cutMode " << c.cutMode;
    }
    ::close(devNull);
}

}  // namespace
