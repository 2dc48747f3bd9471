/*
 * Solves one assignment in the caller's reused storage, then sums the matched costs and the
 * potentials separately, so the two totals may differ by rounding.
 */
#include "search/assignment_duals.h"

namespace gridlp::search {

void solveAssignment(const double* cost, int rows, int columns, AssignmentDuals& duals) {
    HungarianWork& work = duals.work;
    // Null limits: no deadline or cancel cuts the solve short.
    runHungarian(cost, rows, columns, work, nullptr);
    // Back to 0-based: the virtual column's potential is dropped.
    duals.row.assign(work.u.begin() + 1, work.u.end());
    duals.column.assign(work.v.begin() + 1, work.v.end());
    double value = 0.0;
    // With 2 rows and 3 columns, one column keeps rowOf 0 and adds nothing.
    for (int j = 1; j <= columns; ++j)
        if (work.rowOf[j]) value += cost[static_cast<std::size_t>(work.rowOf[j] - 1) * columns + (j - 1)];
    duals.value = value;
    double dualValue = 0.0;
    for (const double potential : duals.row) dualValue += potential;
    for (const double potential : duals.column) dualValue += potential;
    duals.dualValue = dualValue;
}

}  // namespace gridlp::search
