// The linear assignment problem: each of `rows` rows gets its own column
// (rows <= columns) at the least total cost. Shared by the bounds that need
// it: the assignment bound and the Frank-Wolfe steps of the quadratic
// program bound.
#pragma once

#include <vector>

#include "search/bound_limits.h"

namespace gridlp::search {

struct AssignmentResult {
    // A lower bound on the least total, from the dual potentials (valid even
    // when the method stopped early or rounded; see leastAssignment).
    double lowerBound = 0.0;
    // columnOf[row]: the column of each row; complete is false when the
    // method stopped before every row had one (then columnOf is partial, -1
    // for the rows without a column).
    std::vector<int> columnOf;
    bool complete = false;
};

// The Hungarian method's working storage, 1-based as the method runs (index
// 0 of the columns is its virtual column): kept by a caller that solves many
// problems of one size (the exact search), so that its loop does not allocate.
struct HungarianWork {
    std::vector<double> u, v;   // row and column potentials
    std::vector<int> rowOf;     // rowOf[j]: the 1-based row of column j, 0 for none
    std::vector<int> way;
    std::vector<double> least;
    std::vector<char> used;
};

// Runs the Hungarian method with potentials on cost (row-major, rows x
// columns, rows <= columns). Reads limits once per row (none when null) and
// stops when they ask, or when no column can be reached (a NaN crept in).
// True when every row has its column in rowOf; either way u and v hold the
// potentials reached, and rowOf may be half changed after a stop.
bool runHungarian(const double* cost, int rows, int columns, HungarianWork& work, const BoundLimits* limits);

// cost is row-major, rows x columns. The Hungarian method with potentials
// (O(rows^2 columns)); it reads limits once per row and stops when asked. A
// cost that is not finite, or so large that the potentials could overflow,
// gives lowerBound -infinity and no assignment, never a loop.
AssignmentResult leastAssignment(const std::vector<double>& cost, int rows, int columns, const BoundLimits& limits);

}  // namespace gridlp::search
