// Distance-sum bound of a hub: its neighbours need distinct cells other than
// its own, and the grid has only 4r cells at distance r from a cell.
#pragma once

namespace gridlp {

// Least sum of the distances from a centre cell to `neighbourCount` distinct
// other cells of an unbounded grid: full rings while more cells remain than
// the next ring holds, the rest at the distance of that ring.
int starBound(int neighbourCount);

}  // namespace gridlp
