// Seeded graphs for the cut-family tests, and layouts whose cost is known to
// be the least possible, worked out from the grid alone.
#pragma once

#include <string>
#include <vector>

#include "support/model_text.h"

namespace gridlp::testing {

// cells[v] = row * side + column, as in placement_search.h.
using CellList = std::vector<int>;

struct NamedGraph {
    std::string name;
    Matrix matrix;
    // When not empty: a layout of least cost, and that cost.
    CellList optimalCells;
    double optimalCost = 0.0;
};

Matrix completeGraph(int nodes, double weight);

// Hub 0 joined to nodes 1..leaves; `extraNodes` more nodes; then
// `extraEdges` random edges among the other nodes. With `weighted` the
// weights are drawn from around the thresholds, else all are 1.
Matrix hubGraph(int leaves, int extraNodes, int extraEdges, bool weighted, unsigned seed);

// Every pair an edge with the given chance, weights drawn from around the
// thresholds (0.3, 0.5, 0.75, 0.9, 0.95, 1, 2.5). With `asymmetric` the two
// triangles are drawn independently.
Matrix randomWeightedGraph(int nodes, double edgeChance, bool asymmetric, unsigned seed);

// `cliqueSize` nodes picked at random among cliqueSize + extraNodes, joined
// pairwise by strong weights (above 0.9); with `noise`, random other edges,
// mostly of weights 0.5 to 0.9.
Matrix strongCliqueGraph(int cliqueSize, int extraNodes, bool noise, unsigned seed);

// Sum of the `count` smallest distances from a centre cell to other cells of
// an unbounded grid, by listing the cells of a wide window.
int nearestCellsDistanceSum(int count);

// The cells of `count` nodes with the least sum of pairwise distances on the
// side x side grid, by exhaustive search; the sum goes to *sum.
CellList tightestCells(int count, int side, int* sum);

// The seeded table: hubs of degree 5 to 13, dense weighted graphs, strong
// cliques of 3 to 9 nodes (with and without other edges), an asymmetric
// matrix and twelve strong nodes.
std::vector<NamedGraph> cutFamilyGraphs();

}  // namespace gridlp::testing
