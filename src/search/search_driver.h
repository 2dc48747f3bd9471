// The whole search: the lower bound, then for dense mid-size graphs tabu
// runs that share their best layouts (tabu_search.h), else the global start
// and independent annealing runs on threads; the best layout is kept.
#pragma once

#include <vector>

#include "graph/grid_shape.h"
#include "search/annealing.h"
#include "search/bound_limits.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

struct SearchRequest {
    GridShape grid;
    long long effort = 0;
    double timeLimit = 0.0;
    unsigned long long seed = 1;
    int threads = 1;
    const int* startCells = nullptr;  // nodeCount cells, already checked (pins kept)
    std::vector<int> pinnedCell;      // pinned_nodes.h; empty: nothing pinned
    const volatile int* cancel = nullptr;
    Clock::time_point start;
    // Optional: where the search reports its phase, bound and costs.
    SearchProgress* progress = nullptr;
};

enum class SearchEnd { Time, Effort, Bound, Cancel };

struct SearchOutcome {
    std::vector<int> cells;
    double cost = 0.0;
    double lowerBound = 0.0;
    const char* boundMethod = "";  // the method of lowerBound (lower_bound.h)
    SearchEnd end = SearchEnd::Effort;
    long long moves = 0;
};

// The limits of the lower bound a search of this request computes first: its
// cancel flag and, under a time limit, the bound's share of it.
BoundLimits searchBoundLimits(const SearchRequest& request);

// Throws std::bad_alloc when working storage cannot be had, in any thread.
SearchOutcome searchLayout(const SparseGraph& graph, const SearchRequest& request);

}  // namespace gridlp::search
