// Pinned nodes: nodes that a search never moves off the cells the caller
// gave them. A pin list holds the cell of every pinned node and kEmptyCell
// for the others; an empty list pins nothing.
#pragma once

#include <vector>

#include "graph/grid_shape.h"

namespace gridlp::search {

inline bool anyPinned(const std::vector<int>& pinnedCell) { return !pinnedCell.empty(); }

// Moves every pinned node of a layout onto its cell; the node found there
// takes the pinned node's old cell. The other nodes keep their cells, so a
// start built without the pins keeps most of its structure around them.
void putPinsInPlace(std::vector<int>& cellOf, const std::vector<int>& pinnedCell, GridShape grid);

}  // namespace gridlp::search
