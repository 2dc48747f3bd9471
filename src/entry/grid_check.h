// The caller's grid (gridlp_grid) checked once for every call that takes
// one, the model's and the search's alike, and turned into a ModelGrid: the
// grid's shape and the cell of every pinned node.
#pragma once

#include <climits>
#include <string>

#include "graph/graph.h"
#include "graph/grid_shape.h"
#include "gridlp/gridlp.h"

namespace gridlp {

// "rows x columns", as the messages name a grid.
std::string gridText(GridShape shape);

// Who numbers the grid's cells, for the message, and the most cells it can
// number.
struct CellNumbering {
    const char* numberedBy;
    long long largestCellCount;
};
inline constexpr CellNumbering kModelNumbering{"the model", INT_MAX};

// "" when the grid can be numbered and has a cell for every node, else a
// message saying which it fails.
std::string checkGridHolds(GridShape shape, int nodeCount, CellNumbering numbering);

// "" when given is a grid for nodeCount nodes, and grid then holds its shape
// (fallback when given is 0 x 0) and its pins (none: pinnedCell empty; else
// per node its cell or -1); else a message saying what is wrong: a negative
// or half-given shape, one that fails checkGridHolds, a pin of a node
// outside 0..n-1, a node pinned twice, a pin outside the grid, two pins on
// one cell.
std::string checkGrid(const gridlp_grid& given, GridShape fallback, int nodeCount, CellNumbering numbering,
                      ModelGrid& grid);

// checkGrid for the model calls: given null is the default square, left
// as an empty shape; 0 x 0 with pins puts them on that square.
std::string modelGridFrom(const gridlp_grid* given, int nodeCount, ModelGrid& grid);

// Cells of the grid a run for nodeCount nodes lays out on.
long long modelCellCount(const ModelGrid& grid, int nodeCount);

}  // namespace gridlp
