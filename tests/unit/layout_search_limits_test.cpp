// The layout search on hostile sizes: a grid far larger than the graph
// costs the memory of the graph, not of the grid, and a graph too large for
// the global picture in the time given still gets a layout in about that time,
// or at once when cancelled.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "gridlp/layout_search.h"
#include "support/time_budget.h"

namespace {

struct EdgeList {
    std::vector<int> from, to;
    std::vector<double> weight;
};

EdgeList pathEdges(int n) {
    EdgeList edges;
    for (int v = 0; v + 1 < n; ++v) {
        edges.from.push_back(v);
        edges.to.push_back(v + 1);
        edges.weight.push_back(1.0);
    }
    return edges;
}

struct Search {
    int status = -1;
    std::vector<int> cells;
    gridlp_search_report report{};
    double seconds = 0.0;
};

Search searchEdges(int n, const EdgeList& edges, const gridlp_search_options& options) {
    Search search;
    search.cells.assign(static_cast<std::size_t>(n), -7);
    const auto start = std::chrono::steady_clock::now();
    search.status = gridlp_search_layout_edges(n, static_cast<long long>(edges.from.size()), edges.from.data(),
                                               edges.to.data(), edges.weight.data(), &options, search.cells.data(),
                                               &search.report);
    search.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return search;
}

bool validLayout(const std::vector<int>& cells, long long side) {
    std::set<int> used;
    for (int cell : cells)
        if (cell < 0 || cell >= side * side || !used.insert(cell).second) return false;
    return true;
}

double pathCost(const std::vector<int>& cells, int side) {
    double cost = 0.0;
    for (std::size_t v = 0; v + 1 < cells.size(); ++v)
        cost += std::abs(cells[v] / side - cells[v + 1] / side) + std::abs(cells[v] % side - cells[v + 1] % side);
    return cost;
}

long long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(LayoutSearchLimits, AGridFarLargerThanTheGraphCostsTheGraphsMemory) {
    struct Case {
        const char* label;
        int nodes, side;
        double timeLimit;
        long long effort;
        bool withStart;
    };
    // 12 nodes take the global start (snapping onto the grid), 3 do not.
    const Case cases[] = {
        {"3-node path, side 40000, 0.5 s", 3, 40000, 0.5, 0, false},
        {"3-node path, largest side, by effort", 3, 46340, 0.0, 20000, false},
        {"12-node path, side 40000, 0.5 s", 12, 40000, 0.5, 0, false},
        {"12-node path, largest side, from a start", 12, 46340, 0.0, 20000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int> start;
        for (int v = 0; v < c.nodes; ++v) start.push_back((v * 7919) % c.side + v * c.side);
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.timeLimit = c.timeLimit;
        options.effort = c.effort;
        options.threads = 4;
        options.gridSide = c.side;
        if (c.withStart) options.startCells = start.data();
        const long long before = peakResidentKiB();
        const Search search = searchEdges(c.nodes, pathEdges(c.nodes), options);
        ASSERT_EQ(search.status, GRIDLP_OK) << search.report.message;
        // A layout of every cell of the grid would be billions of bytes per run.
        EXPECT_LT(peakResidentKiB() - before, 256LL * 1024);
        EXPECT_EQ(search.report.gridSide, c.side);
        EXPECT_TRUE(validLayout(search.cells, c.side));
        EXPECT_EQ(search.report.cost, pathCost(search.cells, c.side));
        EXPECT_LT(search.seconds, 10.0 * gridlp::testing::timeBudgetScale());
    }
}

// The eigensolver needs many steps on a long path; under a short limit, or
// cancelled before it starts, the search lays the path out in breadth-first
// order instead, which for a path is its least cost n - 1 (so the search ends
// at the bound). With a 4-cycle beside it, laid out in that order too, the
// layout is no longer optimal, and a cancelled search says it was cancelled.
TEST(LayoutSearchLimits, ALongPathGetsALayoutWithinItsLimitOrWhenCancelled) {
    const int n = 400000;
    struct Case {
        const char* label;
        double timeLimit;
        int cancelled;
        bool cycle;
        int stopReason;
    };
    const Case cases[] = {
        {"0.3 s", 0.3, 0, false, GRIDLP_SEARCH_STOP_BOUND},
        {"cancelled before the call", 60.0, 1, false, GRIDLP_SEARCH_STOP_BOUND},
        {"with a 4-cycle, cancelled before the call", 60.0, 1, true, GRIDLP_SEARCH_STOP_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EdgeList edges = pathEdges(n);
        const int nodes = c.cycle ? n + 4 : n;
        for (int k = 0; c.cycle && k < 4; ++k) {
            edges.from.push_back(n + k);
            edges.to.push_back(n + (k + 1) % 4);
            edges.weight.push_back(1.0);
        }
        volatile int cancel = c.cancelled;
        gridlp_search_options options;
        gridlp_default_search_options(&options);
        options.timeLimit = c.timeLimit;
        options.threads = 2;
        options.cancel = &cancel;
        const Search search = searchEdges(nodes, edges, options);
        ASSERT_EQ(search.status, GRIDLP_OK) << search.report.message;
        const int side = search.report.gridSide;
        EXPECT_TRUE(validLayout(search.cells, side));
        const std::vector<int> path(search.cells.begin(), search.cells.begin() + n);
        EXPECT_EQ(pathCost(path, side), n - 1.0);
        std::vector<int> cycle(search.cells.begin() + n, search.cells.end());
        if (c.cycle) cycle.push_back(cycle.front());
        EXPECT_EQ(search.report.cost, n - 1.0 + pathCost(cycle, side));
        // A graph this large takes the multilevel path, whose coarse levels
        // are refined before the whole path's picture is known: only a
        // cancelled search tries no moves.
        if (c.cancelled) {
            EXPECT_EQ(search.report.moves, 0);
        }
        EXPECT_EQ(search.report.stopReason, c.stopReason);
        EXPECT_LT(search.seconds, 5.0 * gridlp::testing::timeBudgetScale());
    }
}

}  // namespace
