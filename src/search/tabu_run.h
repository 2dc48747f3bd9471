// One robust tabu search (Taillard 1991, "Robust taboo search for the
// quadratic assignment problem") over swaps of the contents of two cells.
// The layout is a permutation of items over cells: the nodes, then one
// placeholder of no weight per empty cell, so that a swap with a placeholder
// moves a node to an empty cell. Every swap's change of cost is kept in a
// table; after a swap each entry is updated in O(1), those of the two swapped
// items in O(cells), so a step costs O(cells^2) time and the table as much
// memory: the search suits grids of up to a few hundred cells.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "graph/grid_shape.h"
#include "search/annealing.h"
#include "search/random_source.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

// The graph and grid as dense matrices over items, shared by every run.
struct DenseLayoutProblem {
    // fixed: per node, nonzero when the node keeps its cell; empty: none.
    DenseLayoutProblem(const SparseGraph& graph, GridShape grid, const std::vector<char>& fixed);

    int nodeCount = 0;
    int itemCount = 0;              // the grid's cells
    std::vector<double> weight;     // itemCount^2, zero on placeholders' rows
    std::vector<double> distance;   // itemCount^2, between cells
    // The items that may change cell: the nodes not fixed, then the
    // placeholders. A swap of two placeholders changes nothing: only pairs
    // with a node in front are tried.
    std::vector<int> movable;
    int movableNodes = 0;

    double weightOf(int a, int b) const { return weight[static_cast<std::size_t>(a) * itemCount + b]; }
    double distanceOf(int a, int b) const { return distance[static_cast<std::size_t>(a) * itemCount + b]; }
};

class TabuRun {
public:
    TabuRun(const DenseLayoutProblem& problem, std::uint64_t seed);

    // Starts from a layout of the nodes (a cell each): forgets the tabu
    // list, and the best layout so far is this one.
    void restart(const std::vector<int>& nodeCells);
    // Swaps movable pairs drawn at random, to leave the region of a restart.
    void perturb(int swaps);

    // Makes up to `steps` swaps; ends early, with the reason, when the time
    // limit or the cancel flag says so or the best cost meets the bound.
    std::optional<RunEnd> step(long long steps, const SearchLimits& limits);

    double cost() const { return cost_; }
    double bestCost() const { return bestCost_; }
    // The best layout's cell of each node.
    std::vector<int> bestNodeCells() const;
    long long steps() const { return steps_; }  // since construction

private:
    double swapDelta(int r, int s) const;
    double freshCost() const;  // of the current layout
    void recomputeDeltas();
    void swap(int r, int s);  // r < s
    double& delta(int r, int s) { return delta_[static_cast<std::size_t>(r) * problem_.itemCount + s]; }
    long long& tabu(int item, int cell) { return tabuUntil_[static_cast<std::size_t>(item) * problem_.itemCount + cell]; }
    void drawTenure();

    const DenseLayoutProblem& problem_;
    RandomSource random_;
    std::vector<int> cellOf_;           // per item
    std::vector<double> delta_;         // change of cost of swapping r < s, as items
    std::vector<long long> tabuUntil_;  // the step until which item may not go back to cell
    std::vector<int> bestCells_;        // per item
    double cost_ = 0.0;
    double bestCost_ = 0.0;
    long long steps_ = 0;
    int tenureLow_ = 0, tenureHigh_ = 0, tenure_ = 0;
    long long aspiration_ = 0;
};

}  // namespace gridlp::search
