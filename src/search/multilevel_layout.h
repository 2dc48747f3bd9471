// The multilevel layout of a large graph: coarsen by heavy-edge matching, lay
// the coarsest graph out on a grid of its size (spectral embedding, then one
// node per cell), and go back up level by level: project each coarse cell to
// the block of finer cells below it, legalise, and refine on every thread
// (tile_refinement.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "graph/grid_shape.h"
#include "search/search_progress.h"
#include "search/sparse_graph.h"
#include "search/stage_limits.h"

namespace gridlp::search {

// Coarsening stops at about this many nodes: the spectral embedding of a
// graph this size takes a few milliseconds, and its layout is then refined
// at every level above.
constexpr int kCoarsestNodes = 1000;

struct MultilevelSettings {
    // Refinement moves over all levels, shared out by the levels' node
    // counts; 0: no limit (then the deadline, or a default per node, ends
    // each level).
    long long effort = 0;
    int threads = 1;
    std::uint64_t seed = 1;
    int coarsestNodes = kCoarsestNodes;
    // A finest layout that meets this bound (lower_bound.h) is not refined.
    double lowerBound = 0.0;
    // The deadline for the whole layout, and the cancel flag: every stage
    // reads them, and a stopped layout is still complete and valid.
    StageLimits limits;
    // Optional: set to Global while coarsening and laying out the coarsest
    // graph, Refine after; offered the costs of the finest level.
    SearchProgress* progress = nullptr;
    // Optional: another layout of the finest graph (or none), asked for once
    // the finest level is reached; when it costs less than the projected one
    // the refinement starts from it. On graphs of regular structure, such as
    // grids, the spectral picture of the whole graph is near the optimum,
    // where coarsening loses the structure.
    std::function<std::optional<std::vector<int>>()> finestStart;
};

struct MultilevelResult {
    std::vector<int> cells;
    double cost = 0.0;
    long long moves = 0;
    int levels = 0;         // coarse levels made
    bool stopped = false;   // the limits cut a stage short
};

// A layout of graph on shape (cellCount >= nodeCount). Without a deadline
// and cancel, the same seed, effort and threads give the same layout, and so
// does any thread count.
MultilevelResult multilevelLayout(const SparseGraph& graph, GridShape shape, const MultilevelSettings& settings);

}  // namespace gridlp::search
