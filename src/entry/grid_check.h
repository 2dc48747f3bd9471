// The caller's grid (gridlp_grid) checked and turned into the model's grid.
#pragma once

#include <string>

#include "graph/graph.h"
#include "gridlp/gridlp.h"

namespace gridlp {

// "" when grid (null: the default square) is one the model can be written
// on for nodeCount nodes, and grid then holds it; else a message saying what
// is wrong: a negative or half-given shape, too few cells, a pin of a node
// outside 0..n-1, a node pinned twice, a pin outside the grid, two pins on
// one cell.
std::string modelGridFrom(const gridlp_grid* given, int nodeCount, ModelGrid& grid);

// Cells of the grid a run for nodeCount nodes lays out on.
long long modelCellCount(const ModelGrid& grid, int nodeCount);

}  // namespace gridlp
