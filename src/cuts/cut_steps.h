// The cut families of a run, each called only when its gate holds.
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
