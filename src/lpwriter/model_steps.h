// The writing steps of the base model: the frame of the file (objective,
// closing sections) and the placement and distance rows.
#pragma once

#include "graph/graph.h"
#include "lpwriter/line_writer.h"

namespace gridlp {

// "Minimize", the objective line (one "+<w>d_i_j " per edge), "Subject To".
void writeObjective(LineWriter& out, const Graph& graph);

// Whether the pair i < j has a term in the objective.
bool inObjective(const Graph& graph, int i, int j);

// One assignment row per node, then one cell row per grid cell.
void writePlacementRows(LineWriter& out, const Graph& graph);

// Four passes of one row per pair of real nodes, tying d_i_j to the cells.
void writeDistanceRows(LineWriter& out, const Graph& graph);

// "Bounds", "Integers", "Binaries" and "End" with their lines.
void writeClosingSections(LineWriter& out, const Graph& graph);

}  // namespace gridlp
