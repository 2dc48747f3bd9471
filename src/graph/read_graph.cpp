/*
 * Turns the host's weight block into the run's graph. The grid is settled first, since its cell
 * count fixes the number of dummies and with it the size of every array; one pass over the real
 * nodes then fills weights, degrees and neighbour lists together.
 */
#include "graph/graph.h"

#include <algorithm>

#include "graph/weight_levels.h"

namespace gridlp {

// For 5 nodes the loop stops at 3 and the result is 4; up to 4 nodes it is 3.
int gridSideFor(int nodeCount) {
    int side = 2;
    while (static_cast<long long>(side) * side < nodeCount) ++side;
    return side + 1;
}

GridShape gridShapeFor(const ModelGrid& grid, int nodeCount) {
    const bool chosen = grid.shape.rows > 0 && grid.shape.columns > 0;
    return chosen ? grid.shape : GridShape::square(gridSideFor(nodeCount));
}

Graph readGraph(const double* weights, int rowStride, int nodeCount, bool fillGrid, const ModelGrid& grid) {
    Graph graph;
    const int n = nodeCount;
    graph.nodeCount = n;
    graph.shape = gridShapeFor(grid, n);
    graph.gridSide = std::max(graph.shape.rows, graph.shape.columns);
    graph.pinnedCell = grid.pinnedCell;
    graph.fillGrid = fillGrid;
    // When filling, the grid needs at least n cells; otherwise N falls below n and the loops below
    // run past the arrays.
    graph.dummyCount = fillGrid ? static_cast<int>(graph.shape.cellCount()) - n : 0;
    graph.totalNodes = n + graph.dummyCount;

    const std::size_t total = static_cast<std::size_t>(graph.totalNodes);
    graph.degree.assign(total, 0);
    graph.neighbours.resize(total);
    // Dummy rows and columns stay 0.0 from the start.
    graph.weights.assign(total * total, 0.0);

    for (int i = 0; i < n; ++i) {
        const double* hostRow = weights + static_cast<std::size_t>(i) * static_cast<std::size_t>(rowStride);
        double* row = graph.weights.data() + static_cast<std::size_t>(i) * total;
        for (int j = 0; j < n; ++j) {
            const double value = hostRow[j];
            if (value < kLeastEdgeWeight) continue;  // stays 0.0; NaN is not below it and is kept
            row[j] = value;
            // Edges come from the upper triangle alone, so each pair counts once; diagonal and
            // lower entries only reach the matrix.
            if (i < j) {
                ++graph.degree[static_cast<std::size_t>(i)];
                ++graph.degree[static_cast<std::size_t>(j)];
                // Appending keeps the lists ascending: node v gets its smaller neighbours from the
                // earlier rows, then the larger ones from its own row.
                graph.neighbours[static_cast<std::size_t>(i)].push_back(j);
                graph.neighbours[static_cast<std::size_t>(j)].push_back(i);
                ++graph.edgeCount;
            }
        }
    }

    // Computed in double, as n * (n - 1) can overflow an int. Four nodes with 3 edges give 3 / 6 =
    // 0.5.
    const double pairs = static_cast<double>(n) * (static_cast<double>(n) - 1.0) * 0.5;
    graph.density = static_cast<float>(static_cast<double>(graph.edgeCount) / pairs);
    return graph;
}

}  // namespace gridlp
