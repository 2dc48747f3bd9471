// The symmetry-breaking step of a run.
#pragma once

#include "graph/graph.h"
#include "lpwriter/line_writer.h"

namespace gridlp {

// Anchor rows, twin pair-ordering rows and the rotation row, each only where
// the symmetry it breaks survives the grid's shape and pins (symmetry_plan.h).
// Leaves the real nodes' neighbour lists sorted.
void writeSymmetryRows(LineWriter& out, Graph& graph);

}  // namespace gridlp
