// The rotations and reflections that map the grid onto itself without
// changing a layout's cost: on a square the eight, on a rectangle
// (rows != columns) the four that keep its shape (the identity, the two
// mirrors and the half turn); with pinned nodes only those that map every
// pinned cell to itself. The model's symmetry rows, the orientation of a
// start layout and the exact search all read them from here.
#pragma once

#include <vector>

#include "graph/grid_shape.h"

namespace gridlp {

// A symmetry as three bits: 1 transposes (squares only), 2 mirrors the rows,
// 4 mirrors the columns, applied in that order. 0 is the identity.
int symmetryImage(int cell, int symmetry, GridShape shape);

// The symmetries of the grid that keep every pin, identity first, in
// ascending bits. pinnedCell is empty, or per node its cell or a negative
// value for a free node (as ModelGrid in graph.h).
std::vector<int> symmetriesKeepingPins(GridShape shape, const std::vector<int>& pinnedCell);

// Which cell of an orbit stands for it.
enum class OrbitCell {
    Least,               // the least cell number (row-major)
    LeastColumnThenRow,  // the least column, then the least row within it
};

// One cell of every orbit of the symmetries, in ascending cell order. Some
// layout of every cost has a chosen node on such a cell, since one of the
// symmetries brings it there. On the square with all eight symmetries the
// least cells are those with row <= column <= the last column of the left
// half, the least by column then row those with column <= row <= the last
// row of the upper half; on a rectangle with its four, either way its
// top-left quarter.
std::vector<int> orbitRepresentatives(GridShape shape, const std::vector<int>& symmetries, OrbitCell choice);

}  // namespace gridlp
