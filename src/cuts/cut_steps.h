// The cut families of a run, each called only when its gate holds.
//
// None of them reads the grid: each right-hand side is a least sum of grid
// distances over nodes on distinct cells of the unbounded grid (star and
// clique packings, the parity of a five-cycle, the cells next to a tree's
// centre), or the triangle inequality of the distance itself. A rectangle
// is a part of that grid and pins only take placements away, so every row
// holds on any rows x columns grid, with or without pins, as it stands.
#pragma once

#include "graph/graph.h"
#include "lpwriter/line_writer.h"

namespace gridlp {

// Distance-sum bound for every node of degree above 4.
void writeStarCuts(LineWriter& out, const Graph& graph);
// Three triangle inequalities per triple with weight sum >= 1.
void writeTriangleRows(LineWriter& out, const Graph& graph);
// Strong cliques of 3 to 9 nodes; returns the number of rows written.
int writeCliqueCuts(LineWriter& out, const Graph& graph);
// One ">= 6" row per node set of a five-cycle that closes over a strong edge.
void writeFiveNodeCuts(LineWriter& out, const Graph& graph);
// One ">= 15" row per distinct two-level neighbourhood tree; with
// smallCentresOnly, only around centres of degree 4 to 6.
void writeNeighbourhoodCuts(LineWriter& out, const Graph& graph, bool smallCentresOnly);

}  // namespace gridlp
