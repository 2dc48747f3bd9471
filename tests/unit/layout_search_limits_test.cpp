// The layout search on hostile sizes: a grid far larger than the graph
// costs the memory of the graph, not of the grid.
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

}  // namespace
