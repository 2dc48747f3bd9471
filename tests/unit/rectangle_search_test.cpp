// The layout search, the exact search and the bound on grids of rows x
// columns with pinned nodes: each held against an exhaustive enumeration of
// every placement on that grid that keeps the pins. Bad shapes and pins are
// refused, and an explicit square grid of the default side is the same as
// no grid at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graph/grid_shape.h"
#include "gridlp/layout_search.h"
#include "support/edge_list.h"

namespace {

using gridlp::GridShape;

using Edges = gridlp::testing::EdgeList;

Edges randomEdges(int nodes, double density, unsigned seed) {
    Edges edges;
    edges.nodes = nodes;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> whole(1, 9);
    for (int a = 0; a < nodes; ++a)
        for (int b = a + 1; b < nodes; ++b)
            if (chance(random) < density) edges.add(a, b, whole(random));
    return edges;
}

Edges path(int nodes) {
    Edges edges;
    edges.nodes = nodes;
    for (int v = 0; v + 1 < nodes; ++v) edges.add(v, v + 1, 1.0 + v % 3);
    return edges;
}

// Every node like every other: the exact search's automorphism rules apply.
Edges cycle(int nodes) {
    Edges edges;
    edges.nodes = nodes;
    for (int v = 0; v < nodes; ++v) edges.add(v, (v + 1) % nodes, 1.0);
    return edges;
}

// The leaves are twins of one another.
Edges star(int leaves) {
    Edges edges;
    edges.nodes = leaves + 1;
    for (int v = 1; v <= leaves; ++v) edges.add(0, v, 1.0 + v % 2);
    return edges;
}

struct Pin {
    int node, row, column;
};

double costOf(const Edges& edges, GridShape grid, const std::vector<int>& cells) {
    return gridlp::testing::layoutCostOf(edges, grid.columns, cells);
}

// The least cost of all placements of the nodes on distinct cells of the
// grid with every pin on its cell, by trying them all.
double exhaustiveOptimum(const Edges& edges, GridShape grid, const std::vector<Pin>& pins) {
    const int cellCount = grid.rows * grid.columns;
    std::vector<int> cells(static_cast<std::size_t>(edges.nodes), -1);
    std::vector<char> taken(static_cast<std::size_t>(cellCount), 0);
    for (const Pin& pin : pins) {
        cells[pin.node] = pin.row * grid.columns + pin.column;
        taken[cells[pin.node]] = 1;
    }
    double best = std::numeric_limits<double>::infinity();
    auto place = [&](auto&& self, int node) -> void {
        if (node == edges.nodes) {
            best = std::min(best, costOf(edges, grid, cells));
            return;
        }
        if (cells[node] >= 0 && taken[cells[node]] == 1) {
            taken[cells[node]] = 2;  // a pin, kept through this branch
            self(self, node + 1);
            taken[cells[node]] = 1;
            return;
        }
        for (int cell = 0; cell < cellCount; ++cell) {
            if (taken[cell]) continue;
            taken[cell] = 3;
            cells[node] = cell;
            self(self, node + 1);
            taken[cell] = 0;
        }
        cells[node] = -1;
    };
    place(place, 0);
    return best;
}

struct Case {
    std::string name;
    Edges edges;
    int rows, columns;
    std::vector<Pin> pins;
};

std::vector<Case> cases() {
    return {
        {"path 6 on 1 x 6", path(6), 1, 6, {}},
        {"path 6 on 1 x 6, end pinned inside", path(6), 1, 6, {{0, 0, 2}}},
        {"random 7 on 2 x 5", randomEdges(7, 0.5, 11), 2, 5, {}},
        // A pin in the far corner keeps no symmetry: the first free node
        // must be free to lie beside it, outside the top-left quarter.
        {"path 6 on 2 x 5, end pinned in the far corner", path(6), 2, 5, {{0, 1, 4}}},
        {"random 6 on 4 x 4, pin in the far corner", randomEdges(6, 0.7, 21), 4, 4, {{0, 3, 3}}},
        {"random 7 on 2 x 5, two pins", randomEdges(7, 0.5, 11), 2, 5, {{3, 0, 0}, {5, 1, 4}}},
        {"random 6 on 3 x 4", randomEdges(6, 0.6, 5), 3, 4, {}},
        {"random 6 on 3 x 4, centre pin", randomEdges(6, 0.6, 5), 3, 4, {{1, 1, 1}}},
        {"random 6 on 4 x 3", randomEdges(6, 0.7, 8), 4, 3, {{2, 3, 2}}},
        {"random 5 on 4 x 4, pin on the diagonal", randomEdges(5, 0.8, 3), 4, 4, {{0, 1, 1}}},
        {"random 5 on 4 x 4, pins far apart", randomEdges(5, 0.8, 3), 4, 4, {{4, 0, 3}, {2, 3, 0}}},
        {"cycle 8 on 2 x 5", cycle(8), 2, 5, {}},
        {"cycle 8 on 2 x 5, one pin", cycle(8), 2, 5, {{5, 0, 3}}},
        {"star of 5 leaves on 2 x 4", star(5), 2, 4, {}},
        {"star of 5 leaves on 2 x 4, a leaf pinned", star(5), 2, 4, {{2, 1, 3}}},
        {"star of 5 leaves on 3 x 3, a leaf pinned at the centre", star(5), 3, 3, {{3, 1, 1}}},
        // A pinned leaf cannot trade cells with its twins.
        {"star of 5 leaves on 2 x 4, centre and a leaf pinned", star(5), 2, 4, {{0, 0, 1}, {2, 1, 3}}},
        {"path 5 on 2 x 3, every node but one pinned", path(5), 2, 3, {{0, 0, 0}, {1, 1, 2}, {3, 0, 1}, {4, 1, 1}}},
    };
}

struct Shape {
    gridlp_grid grid{};
    std::vector<int> nodes, cells;
    Shape(int rows, int columns, const std::vector<Pin>& pins) {
        for (const Pin& pin : pins) {
            nodes.push_back(pin.node);
            cells.push_back(pin.row * columns + pin.column);
        }
        grid = {rows, columns, static_cast<int>(pins.size()), nodes.data(), cells.data()};
    }
};

struct Result {
    int status = 0;
    std::vector<int> cells;
    gridlp_search_report report{};
};

enum class Call { Layout, Exact, Bound };

// Bound: gridlp_layout_lower_bound_grid_edges on options.grid, the bound in
// report.lowerBound.
Result run(Call call, const Edges& edges, const gridlp_search_options& options) {
    Result result;
    result.cells.assign(static_cast<std::size_t>(edges.nodes), -1);
    if (call == Call::Bound) {
        double bound = -1.0;
        result.status = gridlp_layout_lower_bound_grid_edges(edges.nodes, edges.count(), edges.from.data(),
                                                             edges.to.data(), edges.weight.data(), options.grid,
                                                             &bound, &result.report);
        EXPECT_EQ(bound, result.status == GRIDLP_OK ? result.report.lowerBound : -1.0);
        return result;
    }
    auto* search = call == Call::Layout ? gridlp_search_layout_edges : gridlp_exact_search_edges;
    result.status = search(edges.nodes, edges.count(), edges.from.data(), edges.to.data(), edges.weight.data(),
                           &options, result.cells.data(), &result.report);
    return result;
}

// Inside the grid, distinct, pins on their cells, priced as reported.
void expectLayout(const Case& c, const Result& result) {
    ASSERT_EQ(result.status, GRIDLP_OK) << result.report.message;
    const GridShape grid{c.rows, c.columns};
    std::set<int> used;
    for (const int cell : result.cells) {
        EXPECT_GE(cell, 0);
        EXPECT_LT(cell, c.rows * c.columns);
        used.insert(cell);
    }
    EXPECT_EQ(used.size(), result.cells.size());
    for (const Pin& pin : c.pins) EXPECT_EQ(result.cells[pin.node], pin.row * c.columns + pin.column);
    EXPECT_DOUBLE_EQ(costOf(c.edges, grid, result.cells), result.report.cost);
    EXPECT_EQ(result.report.gridSide, c.rows == c.columns ? c.rows : 0);
}

TEST(RectangleSearch, MatchesExhaustiveEnumerationWithPins) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const double optimum = exhaustiveOptimum(c.edges, {c.rows, c.columns}, c.pins);
        Shape shape(c.rows, c.columns, c.pins);
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.grid = &shape.grid;
        options.timeLimit = 0.0;
        options.effort = 20000;
        options.threads = 2;

        const Result layout = run(Call::Layout, c.edges, options);
        expectLayout(c, layout);
        EXPECT_GE(layout.report.cost, optimum);
        EXPECT_LE(layout.report.lowerBound, optimum);
        if (layout.report.provenOptimal) {
            EXPECT_EQ(layout.report.cost, optimum);
        }

        // From a poor first layout, so that the tree itself must find the
        // optimum: the pins on their cells, the other nodes on the free
        // cells from the last one down.
        std::vector<int> poor(static_cast<std::size_t>(c.edges.nodes), -1);
        std::vector<char> taken(static_cast<std::size_t>(c.rows * c.columns), 0);
        for (const Pin& pin : c.pins) taken[poor[pin.node] = pin.row * c.columns + pin.column] = 1;
        int next = c.rows * c.columns - 1;
        for (int& cell : poor) {
            if (cell >= 0) continue;
            while (taken[next]) --next;
            taken[cell = next] = 1;
        }
        options.startCells = poor.data();
        options.timeLimit = 30.0;
        const Result exact = run(Call::Exact, c.edges, options);
        expectLayout(c, exact);
        EXPECT_TRUE(exact.report.provenOptimal);
        EXPECT_EQ(exact.report.cost, optimum);

        // The bound alone, which ignores the pins, on the same rectangle.
        const Result bound = run(Call::Bound, c.edges, options);
        ASSERT_EQ(bound.status, GRIDLP_OK) << bound.report.message;
        EXPECT_LE(bound.report.lowerBound, optimum);
        EXPECT_EQ(bound.report.gridSide, c.rows == c.columns ? c.rows : 0);
    }
}

TEST(RectangleSearch, RefusesBadShapesAndPins) {
    const Edges edges = path(6);
    const std::vector<int> start{0, 1, 2, 3, 4, 5};
    struct Refusal {
        std::string name;
        gridlp_grid grid;
        std::vector<int> nodes, cells;
        int gridSide;
        bool withStart;
        std::string message;  // a part of the report's message
    };
    const std::vector<Refusal> refusals{
        {"negative rows", {-2, 4, 0, nullptr, nullptr}, {}, {}, 0, false, "negative"},
        {"no columns", {3, 0, 0, nullptr, nullptr}, {}, {}, 0, false, "both rows and columns"},
        {"too few cells", {1, 5, 0, nullptr, nullptr}, {}, {}, 0, false, "fewer than the 6 nodes"},
        {"side disagrees", {2, 3, 0, nullptr, nullptr}, {}, {}, 3, false, "disagrees"},
        {"square side disagrees", {4, 4, 0, nullptr, nullptr}, {}, {}, 5, false, "disagrees"},
        {"pin count negative", {2, 4, -1, nullptr, nullptr}, {}, {}, 0, false, "negative"},
        {"pins not given", {2, 4, 1, nullptr, nullptr}, {}, {}, 0, false, "not given"},
        {"node outside", {2, 4, 1, nullptr, nullptr}, {6}, {0}, 0, false, "not a node of the graph (0 to 5)"},
        {"node pinned twice", {2, 4, 2, nullptr, nullptr}, {1, 1}, {0, 1}, 0, false, "pinned twice"},
        {"cell outside", {2, 4, 1, nullptr, nullptr}, {1}, {8}, 0, false, "outside the 2 x 4 grid"},
        {"cell taken twice", {2, 4, 2, nullptr, nullptr}, {1, 2}, {5, 5}, 0, false, "both pinned to cell 5"},
        {"start moves a pin", {2, 4, 1, nullptr, nullptr}, {2}, {7}, 0, true, "pinned node 2"},
    };
    for (const Call call : {Call::Layout, Call::Exact, Call::Bound})
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(refusal.name);
            // The bound alone takes no side and no start.
            if (call == Call::Bound && (refusal.withStart || refusal.gridSide != 0)) continue;
            gridlp_grid grid = refusal.grid;
            if (!refusal.nodes.empty()) {
                grid.fixedNodes = refusal.nodes.data();
                grid.fixedCells = refusal.cells.data();
            }
            gridlp_search_options options;
            gridlp_default_search_options(&options);
            options.grid = &grid;
            options.gridSide = refusal.gridSide;
            options.timeLimit = 0.0;
            options.effort = 100;
            if (refusal.withStart) options.startCells = start.data();
            const Result result = run(call, edges, options);
            EXPECT_EQ(result.status, GRIDLP_ERROR_ARGUMENT);
            EXPECT_NE(std::string(result.report.message).find(refusal.message), std::string::npos)
                << result.report.message;
        }
}

// The default square, given explicitly, is searched as when no grid is given.
TEST(RectangleSearch, ExplicitDefaultSquareMatchesNoGrid) {
    for (const int nodes : {9, 30}) {
        SCOPED_TRACE(nodes);
        const Edges edges = randomEdges(nodes, 0.3, 17u + static_cast<unsigned>(nodes));
        const int side = gridlp_grid_side(nodes);
        gridlp_grid square{side, side, 0, nullptr, nullptr};
        for (const Call call : {Call::Layout, Call::Exact}) {
            gridlp_search_options options;
            gridlp_default_search_options(&options);
            options.timeLimit = call == Call::Exact ? 0.5 : 0.0;
            options.effort = 5000;
            options.threads = 1;
            options.seed = 7;
            // The exact search is held to the end of its tree from a fixed
            // first layout, whose search would otherwise hang on the clock.
            if (call == Call::Exact && nodes > 9) continue;
            std::vector<int> identity(static_cast<std::size_t>(nodes));
            for (int v = 0; v < nodes; ++v) identity[static_cast<std::size_t>(v)] = v;
            if (call == Call::Exact) options.startCells = identity.data();
            const Result plain = run(call, edges, options);
            options.grid = &square;
            const Result explicitSquare = run(call, edges, options);
            ASSERT_EQ(plain.status, GRIDLP_OK) << plain.report.message;
            ASSERT_EQ(explicitSquare.status, GRIDLP_OK) << explicitSquare.report.message;
            EXPECT_EQ(plain.cells, explicitSquare.cells);
            EXPECT_EQ(plain.report.cost, explicitSquare.report.cost);
            EXPECT_EQ(plain.report.lowerBound, explicitSquare.report.lowerBound);
            EXPECT_EQ(explicitSquare.report.gridSide, side);
        }
    }
}

}  // namespace
