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

// cost is row-major, rows x columns. The Hungarian method with potentials
// (O(rows^2 columns)); it reads limits once per row and stops when asked. A
// cost that is not finite, or so large that the potentials could overflow,
// gives lowerBound -infinity and no assignment, never a loop.
AssignmentResult leastAssignment(const std::vector<double>& cost, int rows, int columns, const BoundLimits& limits);

}  // namespace gridlp::search
