// Exact layout search: branch and bound over the placements of the nodes on
// the grid, which proves a layout optimal when its tree is exhausted.
#pragma once

#include <vector>

#include "graph/grid_shape.h"
#include "search/annealing.h"
#include "search/search_progress.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

struct ExactRequest {
    GridShape grid;
    double timeLimit = 0.0;  // seconds from start; 0: none
    const volatile int* cancel = nullptr;
    Clock::time_point start;
    std::vector<int> incumbent;  // the cell of every node: the first layout to beat
    double knownBound = 0.0;     // a lower bound already known, kept when the tree's is weaker
    int threads = 1;             // threads that share the tree; 0: one per core
    // Optional: where the tree reports its best cost, nodes and open bound.
    SearchProgress* progress = nullptr;
    std::vector<int> pinnedCell;  // pinned_nodes.h; empty: nothing pinned
};

enum class ExactEnd { Proven, Time, Cancel };

struct ExactOutcome {
    std::vector<int> cells;
    double cost = 0.0;
    // Proven: the cost. Otherwise the least bound of the subproblems still
    // open (or knownBound, if larger): never above the optimum.
    double lowerBound = 0.0;
    bool treeBound = false;  // lowerBound comes from the tree, not knownBound
    ExactEnd end = ExactEnd::Proven;
    long long nodes = 0;  // branch-and-bound nodes visited, over all threads
};

// With more than one thread the tree's top levels become subtrees that the
// threads take in order of bound, sharing the best layout found. The cost
// and the proof are those of one thread; the layout may be another of the
// same cost. Throws std::bad_alloc when working storage cannot be had.
ExactOutcome exactSearch(const SparseGraph& graph, const ExactRequest& request);

}  // namespace gridlp::search
