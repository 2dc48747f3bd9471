// Right-hand sides of the clique rows: how closely s nodes can be packed on
// distinct cells.
#pragma once

namespace gridlp {

// Entry s - 1: least sum of pairwise grid distances of s nodes on distinct
// cells (a 2 x 2 block for four, 2 x 3 for six, 3 x 3 for nine) ...
inline constexpr int kCliqueDistanceSum[16] = {0, 1, 4, 8, 16, 25, 38, 54, 72, 0, 0, 0, 0, 0, 0, 0};
// ... and the same sum with one pair of the s nodes left out.
inline constexpr int kQuasiCliqueDistanceSum[16] = {0, 0, 2, 6, 13, 22, 35, 50, 68, 0, 0, 0, 0, 0, 0, 0};

}  // namespace gridlp
