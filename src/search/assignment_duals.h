// The least injective assignment of rows to columns with its dual
// potentials, which the exact search uses to bound each branch before it
// builds that branch's own assignment.
#pragma once

#include <vector>

#include "search/assignment.h"

namespace gridlp::search {

// Working storage for repeated solves, kept between calls so that the hot
// loop of the exact search does not allocate.
struct AssignmentDuals {
    double value = 0.0;          // least total cost
    double dualValue = 0.0;      // sum of the potentials: a bound on every assignment
    std::vector<double> row;     // potential of every row
    std::vector<double> column;  // potential of every column, never above 0
    HungarianWork work;

    // Reduced cost of (r, c): how much more than value any assignment that
    // gives column c to row r costs at least.
    double reduced(const double* cost, int columns, int r, int c) const {
        return cost[static_cast<std::size_t>(r) * columns + c] - row[r] - column[c];
    }
};

// Solves rows x columns (rows <= columns, cost row-major) by the Hungarian
// method with potentials. On return the potentials are dual feasible
// (cost - row - column >= 0 everywhere) and the column potentials at most 0,
// so that every assignment costs at least dualValue (equal to value), and
// one that gives c to r at least dualValue + reduced(r, c).
void solveAssignment(const double* cost, int rows, int columns, AssignmentDuals& duals);

}  // namespace gridlp::search
