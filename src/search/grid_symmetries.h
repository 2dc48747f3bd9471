// The rotations and reflections that map the grid onto itself, and the
// cells left to one node once they are used up: the square has 8 of them,
// a rectangle 4 (the identity, the two mirrors and the half turn).
#pragma once

#include <vector>

#include "graph/grid_shape.h"

namespace gridlp::search {

// Every symmetry of the grid as the image of each cell, the identity first.
std::vector<std::vector<int>> gridSymmetries(GridShape grid);

// The symmetries that map every pinned cell (pinned_nodes.h) to itself:
// composing a layout with one of them keeps its cost and its pins.
std::vector<std::vector<int>> symmetriesKeepingPins(GridShape grid, const std::vector<int>& pinnedCell);

// Per cell, whether it is the least cell of its orbit under the symmetries:
// some layout of every cost has a chosen node on such a cell, since one of
// the symmetries brings it there.
std::vector<char> leastCellsOfOrbits(GridShape grid, const std::vector<std::vector<int>>& symmetries);

}  // namespace gridlp::search
