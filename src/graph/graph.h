// The graph of one run, as intake leaves it for every writing step: real
// nodes 0..n-1, then the dummy nodes that fill the grid (n..N-1), the
// thresholded N x N working weight matrix, degrees and ascending neighbour
// lists. The storage lives for the run and is released with it.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

namespace gridlp {

struct Graph {
    int nodeCount = 0;    // n, the real nodes
    int gridSide = 0;     // side of the grid (the run's iMax)
    int dummyCount = 0;   // D
    int totalNodes = 0;   // N = n + D
    bool fillGrid = false;
    int edgeCount = 0;    // pairs i < j of real nodes that are edges
    float density = 0.0f; // edgeCount over the pairs of real nodes (NaN below two nodes)
    std::vector<double> weights;            // N x N, row stride N
    std::vector<int> degree;                // N entries
    std::vector<std::list<int>> neighbours; // N lists, ascending

    double weight(int row, int column) const {
        return weights[static_cast<std::size_t>(row) * static_cast<std::size_t>(totalNodes) +
                       static_cast<std::size_t>(column)];
    }
};

// Side of the grid for n nodes: one more than the smallest square side of at
// least 2 with a cell for every node.
int gridSideFor(int nodeCount);

// Builds the graph from the host's block (entry (i, j) at i * rowStride + j).
Graph readGraph(const double* weights, int rowStride, int nodeCount, bool fillGrid);

}  // namespace gridlp
