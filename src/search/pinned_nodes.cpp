#include "search/pinned_nodes.h"

#include "search/cell_occupancy.h"

namespace gridlp::search {

void putPinsInPlace(std::vector<int>& cellOf, const std::vector<int>& pinnedCell, GridShape grid) {
    if (!anyPinned(pinnedCell)) return;
    const int n = static_cast<int>(cellOf.size());
    CellOccupancy nodeAt(grid.cellCount(), n);
    for (int node = 0; node < n; ++node) nodeAt.set(cellOf[node], node);
    // A swap moves only the pinned node and the node on its cell, which is
    // never a pinned node already in place (pins take distinct cells), so
    // the pins placed earlier stay.
    for (int node = 0; node < n; ++node) {
        const int target = pinnedCell[node];
        if (target == kEmptyCell || cellOf[node] == target) continue;
        const int from = cellOf[node], other = nodeAt.nodeAt(target);
        nodeAt.set(target, node);
        cellOf[node] = target;
        nodeAt.set(from, other);
        if (other != kEmptyCell) cellOf[other] = from;
    }
}

}  // namespace gridlp::search
