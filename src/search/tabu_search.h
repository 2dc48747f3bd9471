// The search of mid-size graphs: robust tabu runs (tabu_run.h), one per
// thread, that share their best layouts. The runs go in rounds of a fixed
// number of steps; between rounds the best layouts of all runs join a small
// elite, and a run that found nothing better for long starts again from a
// member of it, a little disturbed. The rounds make the sharing independent
// of timing: the same seed, effort and number of runs give the same layouts.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/grid_shape.h"
#include "search/annealing.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

// Whether the tabu search is the one for this graph on this many cells:
// enough nodes and edges that annealing falls behind it, and few enough
// cells that a step over every pair of cells (and a table of them) stays
// cheap.
bool tabuSearchSuits(const SparseGraph& graph, long long cellCount);

struct TabuRequest {
    GridShape grid;
    std::vector<int> start;    // a cell per node: the first run's start, and the fixed nodes' cells
    std::vector<char> fixed;   // per node, nonzero: it stays at its start cell; empty: none
    int runs = 1;
    std::uint64_t seed = 1;
};

// limits.effort counts moves as annealing does; a step, which weighs every
// swap, counts as one move per cell, so that an effort buys about as much
// work in either search: a run makes effort / cells steps, rounded up.
// One result per run started: its best layout and cost, its moves (steps
// times cells) and why it ended. A run that met the bound is the lowest index
// in limits.boundMetBy; the others ran to the end of that round.
// Throws std::bad_alloc when working storage cannot be had, in any thread.
std::vector<RunResult> tabuSearch(const SparseGraph& graph, const TabuRequest& request, const SearchLimits& limits);

}  // namespace gridlp::search
