// The symmetries of the model's grid that a layout may be moved by without
// changing its cost or breaking a pin: on a square the eight rotations and
// reflections, on a rectangle (rows != columns) the four that keep its
// shape (identity, the two flips, the half turn), and with pinned nodes only
// those that map every pinned cell to itself.
#pragma once

#include <vector>

#include "graph/graph.h"
#include "graph/grid_shape.h"

namespace gridlp {

// A symmetry as three bits: 1 transposes (squares only), 2 mirrors the rows,
// 4 mirrors the columns, applied in that order. 0 is the identity.
int symmetryImage(int cell, int symmetry, GridShape shape);

// The symmetries of the graph's grid that keep every pin, identity first.
std::vector<int> keptSymmetries(const Graph& graph);

// One cell of every orbit of the kept symmetries, in row-major order: the
// orbit's least cell by column, then row. On the square with all eight
// symmetries these are the cells with column <= row <= the last row of the
// upper half; on a rectangle with its four, its top-left quarter.
std::vector<int> orbitRepresentatives(GridShape shape, const std::vector<int>& symmetries);

}  // namespace gridlp
