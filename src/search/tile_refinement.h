// Refinement of one layout by every thread at once. The grid is cut into
// square tiles, coloured like a chessboard of 2 x 2 colours; in each phase the
// threads share out the tiles of one colour, and within a tile move only its
// nodes, only to its cells. A node joined to a node in another tile of the
// same colour stays put for the phase, so that no thread reads a cell another
// writes: each tile's result depends on its seed alone, never on the thread
// that took it or when. The tiles shift by a random offset every round.
//
// Moves within a tile: moves and swaps towards the neighbours (annealed, the
// temperature falling over the budget), and the optimal reassignment of a few
// nodes of a window with no edges among them over their cells and the free
// cells there, one assignment problem (Hungarian method) each.
#pragma once

#include <cstdint>
#include <vector>

#include "graph/grid_shape.h"
#include "search/search_progress.h"
#include "search/sparse_graph.h"
#include "search/stage_limits.h"

namespace gridlp::search {

// Sum over the edges of weight times the distance of their cells on shape.
double placementCost(const SparseGraph& graph, GridShape shape, const std::vector<int>& cellOf);

struct TileRefinement {
    // Moves to try in all, about; 0: no limit (limits must then end it).
    long long moves = 0;
    // Temperatures at the start and the end, in units of the graph's mean
    // edge weight.
    double hot = 0.3;
    double cold = 0.02;
    int threads = 1;
    std::uint64_t seed = 1;
    StageLimits limits;
    // When non-null: the cost after every round is offered, and the moves
    // counted.
    SearchProgress* progress = nullptr;
};

struct TileRefinementResult {
    double cost = 0.0;     // of cells as left, summed afresh
    long long moves = 0;   // tried
    bool stopped = false;  // the limits ended it
};

// Refines cells (one distinct cell of shape per node) in place.
TileRefinementResult refineInTiles(const SparseGraph& graph, GridShape shape, std::vector<int>& cells,
                                   const TileRefinement& settings);

}  // namespace gridlp::search
