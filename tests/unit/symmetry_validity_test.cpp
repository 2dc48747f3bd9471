// Symmetry rows may cut away copies of a layout, never every optimal one: for
// each graph of a table, the least cost over the placements that satisfy all
// symmetry rows must equal the least cost over all placements.
//
// With fillGrid the dummy nodes are placed too, without trying their
// permutations: they cost nothing and the rows order every dummy after the
// previous member of its twin chain, so among the ways to put them on the
// free cells only the row-major one in index order can pass. Any other row a
// fault adds that names dummies can only make that choice fail, which the
// check reports as a lost optimum, never hides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gridlp/gridlp.h"
#include "graph/graph.h"
#include "support/lp_rows.h"
#include "support/model_text.h"
#include "support/placement_search.h"

namespace {

using gridlp::RunOptions;
using gridlp::testing::Cells;
using gridlp::testing::leastCost;
using gridlp::testing::Matrix;
using gridlp::testing::modeOptions;
using gridlp::testing::parseRow;
using gridlp::testing::PlacementRows;
using gridlp::testing::rowsBeyondBaseModel;
using gridlp::testing::withDummiesInCellOrder;

struct Optima {
    double all = 0.0;
    std::optional<double> kept;  // none when the rows leave no placement
};

std::string describe(const Matrix& matrix, bool fillGrid) {
    std::string text = std::to_string(matrix.n) + " nodes" + (fillGrid ? " filling the grid" : "") + ", edges";
    char piece[64];
    for (int i = 0; i < matrix.n; ++i)
        for (int j = i + 1; j < matrix.n; ++j)
            if (matrix.values[static_cast<std::size_t>(i) * matrix.n + j] >= 0.5) {
                std::snprintf(piece, sizeof piece, " %d-%d:%g", i, j,
                              matrix.values[static_cast<std::size_t>(i) * matrix.n + j]);
                text += piece;
            }
    return text;
}

std::vector<gridlp::testing::LpRow> parsedRows(const std::vector<std::string>& lines) {
    std::vector<gridlp::testing::LpRow> rows;
    for (const std::string& line : lines) {
        std::string error;
        const auto row = parseRow(line, &error);
        if (!row) throw std::runtime_error("row does not parse (" + error + "): " + line);
        rows.push_back(*row);
    }
    return rows;
}

// Optima of the graph with and without the given rows (text, one row a line).
Optima optimaUnder(const Matrix& matrix, bool fillGrid, const std::vector<std::string>& rowText) {
    const int side = gridlp::gridSideFor(matrix.n);
    const int totalNodes = fillGrid ? side * side : matrix.n;
    const PlacementRows rows(parsedRows(rowText), side, totalNodes);
    Optima optima;
    optima.all = leastCost(matrix, side)->cost;
    const auto kept = leastCost(matrix, side, [&](const Cells& cells) {
        return rows.allHold(fillGrid ? withDummiesInCellOrder(cells, side, totalNodes) : cells);
    });
    if (kept) optima.kept = kept->cost;
    return optima;
}

Optima optimaWithSymmetryRows(const Matrix& matrix, bool fillGrid) {
    RunOptions options = modeOptions(1, fillGrid);
    options.optSymmetry = 1;
    return optimaUnder(matrix, fillGrid, rowsBeyondBaseModel(matrix, options));
}

// Every labelled graph on n nodes (so every choice of twins and of the
// rotation node by index is met), weight 1.
std::vector<Matrix> allGraphs(int nodes) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < nodes; ++i)
        for (int j = i + 1; j < nodes; ++j) pairs.push_back({i, j});
    std::vector<Matrix> graphs;
    for (std::uint32_t mask = 0; mask < (1u << pairs.size()); ++mask) {
        Matrix matrix(nodes);
        for (std::size_t p = 0; p < pairs.size(); ++p)
            if (mask & (1u << p)) matrix.edge(pairs[p].first, pairs[p].second);
        graphs.push_back(matrix);
    }
    return graphs;
}

// Seeded sample; each pair is left out or gets one of the listed weights.
std::vector<Matrix> randomGraphs(int nodes, int count, std::uint32_t seed, const std::vector<double>& weights) {
    std::mt19937 random(seed);
    std::vector<Matrix> graphs;
    for (int g = 0; g < count; ++g) {
        Matrix matrix(nodes);
        for (int i = 0; i < nodes; ++i)
            for (int j = i + 1; j < nodes; ++j) {
                const std::uint32_t pick = random() % static_cast<std::uint32_t>(weights.size() + 1);
                if (pick > 0) matrix.edge(i, j, weights[pick - 1]);
            }
        graphs.push_back(matrix);
    }
    return graphs;
}

Matrix weightedK4() {
    Matrix matrix(4);
    matrix.edge(0, 1, 0.5), matrix.edge(0, 2, 1), matrix.edge(0, 3, 1);
    matrix.edge(1, 2, 0.5), matrix.edge(1, 3, 0.5), matrix.edge(2, 3, 0.5);
    return matrix;
}

Matrix squareAndIsolatedNode() {
    Matrix matrix(5);
    matrix.edge(0, 1), matrix.edge(1, 2), matrix.edge(2, 3), matrix.edge(3, 0);
    return matrix;
}

// A check that cannot fail proves nothing: rows known to cut away every
// optimal layout of these graphs must be caught, with the costs worked out
// by hand for them (5.5 against 5, 6 against 4, and no layout at all).
TEST(SymmetryValidity, CatchesRowsThatLoseTheOptimum) {
    iMax = 3;
    std::vector<std::string> rowMajorK4;
    for (int v = 0; v < 3; ++v) {
        const std::string text = gen_symPairConstraint(v, v + 1);
        rowMajorK4.push_back(text.substr(0, text.find('\n')));
        rowMajorK4.push_back(text.substr(text.find('\n') + 1));
    }
    const Optima k4 = optimaUnder(weightedK4(), false, rowMajorK4);
    EXPECT_EQ(k4.all, 5.0);
    ASSERT_TRUE(k4.kept);
    EXPECT_EQ(*k4.kept, 5.5);

    iMax = 4;
    std::string column0, row0;
    for (int k = 0; k < 4; ++k)
        for (int v = 0; v < 4; ++v) {
            column0 += "+x_" + std::to_string(v) + "_" + std::to_string(k) + "_0 ";
            row0 += "+x_" + std::to_string(v) + "_0_" + std::to_string(k) + " ";
        }
    std::vector<std::string> anchorsWithoutNode4 = {column0 + ">= 1", row0 + ">= 1"};
    for (const auto& [first, second] : {std::pair{0, 2}, std::pair{1, 3}}) {
        const std::string text = gen_symPairConstraint(first, second);
        anchorsWithoutNode4.push_back(text.substr(0, text.find('\n')));
        anchorsWithoutNode4.push_back(text.substr(text.find('\n') + 1));
    }
    anchorsWithoutNode4.push_back(gen_symForbidRotation(4));
    const Optima square = optimaUnder(squareAndIsolatedNode(), false, anchorsWithoutNode4);
    EXPECT_EQ(square.all, 4.0);
    ASSERT_TRUE(square.kept);
    EXPECT_EQ(*square.kept, 6.0);

    const Optima lone = optimaUnder(Matrix(1), false, {">= 1", ">= 1"});
    EXPECT_EQ(lone.all, 0.0);
    EXPECT_FALSE(lone.kept);
}

TEST(SymmetryValidity, GraphsThatLostTheirOptimumKeepIt) {
    for (const bool fillGrid : {false, true}) {
        for (const Matrix& matrix : {weightedK4(), squareAndIsolatedNode(), Matrix(1)}) {
            const Optima optima = optimaWithSymmetryRows(matrix, fillGrid);
            ASSERT_TRUE(optima.kept) << describe(matrix, fillGrid);
            EXPECT_EQ(*optima.kept, optima.all) << describe(matrix, fillGrid);
        }
    }
}

struct Tally {
    int checked = 0;
    int lost = 0;
};

void checkTable(const char* family, const std::vector<Matrix>& graphs, bool fillGrid,
                std::map<std::string, Tally>& tallies) {
    for (const Matrix& matrix : graphs) {
        const Optima optima = optimaWithSymmetryRows(matrix, fillGrid);
        Tally& tally = tallies[std::string(family) + ", " + std::to_string(matrix.n) + " nodes" +
                               (fillGrid ? ", fillGrid" : "")];
        ++tally.checked;
        const bool kept = optima.kept && *optima.kept == optima.all;
        if (!kept) ++tally.lost;
        EXPECT_TRUE(kept) << describe(matrix, fillGrid) << ": best layout " << optima.all << ", best kept "
                          << (optima.kept ? std::to_string(*optima.kept) : std::string("none"));
    }
}

void printTallies(const std::map<std::string, Tally>& tallies) {
    for (const auto& [group, tally] : tallies)
        std::printf("  %-40s %5d graphs checked, %d lost the optimum\n", group.c_str(), tally.checked, tally.lost);
}

TEST(SymmetryValidity, EveryGraphOnUpToFourNodes) {
    std::map<std::string, Tally> tallies;
    for (const bool fillGrid : {false, true}) {
        for (int nodes = 0; nodes <= 4; ++nodes) checkTable("all labelled", allGraphs(nodes), fillGrid, tallies);
        checkTable("random weighted", randomGraphs(4, 150, 2026u, {0.5, 1.0, 1.5, 2.0}), fillGrid, tallies);
    }
    printTallies(tallies);
}

TEST(SymmetryValidity, SeededSampleOnFiveNodes) {
    std::map<std::string, Tally> tallies;
    for (const bool fillGrid : {false, true}) {
        checkTable("random unweighted", randomGraphs(5, 30, 515u, {1.0}), fillGrid, tallies);
        checkTable("random weighted", randomGraphs(5, 30, 1205u, {0.5, 1.0, 2.0}), fillGrid, tallies);
    }
    printTallies(tallies);
}

}  // namespace
