// The graph of one run, as intake leaves it for every writing step: real
// nodes 0..n-1, then the dummy nodes that fill the grid (n..N-1), the
// thresholded N x N working weight matrix, degrees and ascending neighbour
// lists. The storage lives for the run and is released with it.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "graph/grid_shape.h"

namespace gridlp {

// The grid a caller chose for the model and the nodes pinned to its cells.
// An empty shape (0 x 0) is the default square of side gridSideFor(n);
// pinnedCell is empty when no node is pinned, else one entry per real node:
// its cell (row * columns + column) or -1.
struct ModelGrid {
    GridShape shape;
    std::vector<int> pinnedCell;
};

struct Graph {
    int nodeCount = 0;    // n, the real nodes
    int gridSide = 0;     // the run's iMax: the square's side, or the longer side of a chosen grid
    GridShape shape;      // rows x columns of the model's grid, square(gridSide) by default
    int dummyCount = 0;   // D
    int totalNodes = 0;   // N = n + D
    bool fillGrid = false;
    int edgeCount = 0;    // pairs i < j of real nodes that are edges
    float density = 0.0f; // edgeCount over the pairs of real nodes (NaN below two nodes)
    std::vector<double> weights;            // N x N, row stride N
    std::vector<int> degree;                // N entries
    std::vector<std::list<int>> neighbours; // N lists, ascending
    std::vector<int> pinnedCell;            // as ModelGrid: empty, or a cell or -1 per real node

    bool hasPins() const { return !pinnedCell.empty(); }
    bool isPinned(int v) const {
        return hasPins() && v < nodeCount && pinnedCell[static_cast<std::size_t>(v)] >= 0;
    }

    double weight(int row, int column) const {
        return weights[static_cast<std::size_t>(row) * static_cast<std::size_t>(totalNodes) +
                       static_cast<std::size_t>(column)];
    }
};

// Side of the grid for n nodes: one more than the smallest square side of at
// least 2 with a cell for every node.
int gridSideFor(int nodeCount);

// The grid of a run: the chosen shape, else the default square.
GridShape gridShapeFor(const ModelGrid& grid, int nodeCount);

// Builds the graph from the host's block (entry (i, j) at i * rowStride + j),
// on the grid given (checked by the caller); fillGrid fills all its cells.
Graph readGraph(const double* weights, int rowStride, int nodeCount, bool fillGrid,
                const ModelGrid& grid = {});

}  // namespace gridlp
