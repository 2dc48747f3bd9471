#include "search/assignment_duals.h"

#include <limits>

namespace gridlp::search {

void solveAssignment(const double* cost, int rows, int columns, AssignmentDuals& duals) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::size_t slots = static_cast<std::size_t>(columns) + 1;
    // Index 0 of columns is the method's virtual column; rows and columns
    // are 1-based inside the loop.
    std::vector<double> u(static_cast<std::size_t>(rows) + 1, 0.0);
    duals.column.assign(slots, 0.0);
    duals.rowOfColumn.assign(slots, 0);
    duals.way.assign(slots, 0);
    std::vector<double>& v = duals.column;
    std::vector<int>& rowOf = duals.rowOfColumn;
    for (int i = 1; i <= rows; ++i) {
        rowOf[0] = i;
        int j0 = 0;
        duals.least.assign(slots, inf);
        duals.used.assign(slots, 0);
        do {
            duals.used[j0] = 1;
            const int i0 = rowOf[j0];
            const double* costRow = cost + static_cast<std::size_t>(i0 - 1) * columns;
            double delta = inf;
            int j1 = 0;
            for (int j = 1; j <= columns; ++j) {
                if (duals.used[j]) continue;
                const double reduced = costRow[j - 1] - u[i0] - v[j];
                if (reduced < duals.least[j]) {
                    duals.least[j] = reduced;
                    duals.way[j] = j0;
                }
                if (duals.least[j] < delta) {
                    delta = duals.least[j];
                    j1 = j;
                }
            }
            for (int j = 0; j <= columns; ++j) {
                if (duals.used[j]) {
                    u[rowOf[j]] += delta;
                    v[j] -= delta;
                } else {
                    duals.least[j] -= delta;
                }
            }
            j0 = j1;
        } while (rowOf[j0] != 0);
        do {
            const int j1 = duals.way[j0];
            rowOf[j0] = rowOf[j1];
            j0 = j1;
        } while (j0);
    }
    // Back to 0-based: the virtual column's potential is dropped.
    duals.row.assign(u.begin() + 1, u.end());
    duals.column.erase(duals.column.begin());
    duals.rowOfColumn.erase(duals.rowOfColumn.begin());
    double value = 0.0;
    for (int j = 0; j < columns; ++j)
        if (duals.rowOfColumn[j]) value += cost[static_cast<std::size_t>(duals.rowOfColumn[j] - 1) * columns + j];
    duals.value = value;
    double dualValue = 0.0;
    for (const double potential : duals.row) dualValue += potential;
    for (const double potential : duals.column) dualValue += potential;
    duals.dualValue = dualValue;
}

}  // namespace gridlp::search
