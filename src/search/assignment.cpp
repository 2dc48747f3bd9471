#include "search/assignment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace gridlp::search {

namespace {

// Any column potentials v <= 0 bound every injective assignment s from below:
// sum_i c[i][s(i)] = sum_i (c[i][s(i)] - v[s(i)]) + sum_i v[s(i)]
//                 >= sum_i min_j (c[i][j] - v[j]) + sum_j v[j],
// since the v of the columns no row takes are <= 0. The Hungarian method's
// potentials reach the least total; a stopped or rounded run still gives a
// bound. The margin covers the rounding of this sum: each of its
// rows + columns terms is one subtraction and one addition, each off by at
// most DBL_EPSILON of the magnitudes added up.
double dualLowerBound(const std::vector<double>& cost, int rows, int columns, const std::vector<double>& v) {
    double total = 0.0, magnitude = 0.0;
    for (int j = 1; j <= columns; ++j) {
        const double potential = std::min(v[j], 0.0);
        total += potential;
        magnitude += std::fabs(potential);
    }
    for (int i = 0; i < rows; ++i) {
        double least = std::numeric_limits<double>::infinity();
        for (int j = 0; j < columns; ++j)
            least = std::min(least, cost[static_cast<std::size_t>(i) * columns + j] - std::min(v[j + 1], 0.0));
        total += least;
        magnitude += std::fabs(least);
    }
    const double margin = 4.0 * (rows + columns + 2.0) * DBL_EPSILON * magnitude;
    const double bound = total - margin;
    return std::isfinite(bound) ? bound : -std::numeric_limits<double>::infinity();
}

}  // namespace

bool runHungarian(const double* cost, int rows, int columns, HungarianWork& work, const BoundLimits* limits) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::size_t slots = static_cast<std::size_t>(columns) + 1;
    work.u.assign(static_cast<std::size_t>(rows) + 1, 0.0);
    work.v.assign(slots, 0.0);
    work.rowOf.assign(slots, 0);
    work.way.assign(slots, 0);
    work.least.resize(slots);
    work.used.resize(slots);
    std::vector<double>& u = work.u;
    std::vector<double>& v = work.v;
    std::vector<double>& least = work.least;
    std::vector<int>& rowOf = work.rowOf;
    std::vector<int>& way = work.way;
    std::vector<char>& used = work.used;
    for (int i = 1; i <= rows; ++i) {
        if (limits && limits->stopRequested()) return false;
        rowOf[0] = i;
        int j0 = 0;
        std::fill(least.begin(), least.end(), inf);
        std::fill(used.begin(), used.end(), 0);
        do {
            used[j0] = 1;
            const int i0 = rowOf[j0];
            const double* costRow = cost + static_cast<std::size_t>(i0 - 1) * columns;
            double delta = inf;
            int j1 = 0;
            for (int j = 1; j <= columns; ++j) {
                if (used[j]) continue;
                const double reduced = costRow[j - 1] - u[i0] - v[j];
                if (reduced < least[j]) {
                    least[j] = reduced;
                    way[j] = j0;
                }
                if (least[j] < delta) {
                    delta = least[j];
                    j1 = j;
                }
            }
            // No column reachable (a NaN crept in): stop with the potentials
            // so far, which still bound.
            if (j1 == 0 || !std::isfinite(delta)) return false;
            for (int j = 0; j <= columns; ++j) {
                if (used[j]) {
                    u[rowOf[j]] += delta;
                    v[j] -= delta;
                } else {
                    least[j] -= delta;
                }
            }
            j0 = j1;
        } while (rowOf[j0] != 0);
        do {
            const int j1 = way[j0];
            rowOf[j0] = rowOf[j1];
            j0 = j1;
        } while (j0);
    }
    return true;
}

AssignmentResult leastAssignment(const std::vector<double>& cost, int rows, int columns, const BoundLimits& limits) {
    AssignmentResult result;
    result.columnOf.assign(static_cast<std::size_t>(rows), -1);
    if (rows == 0) {
        result.complete = true;
        return result;
    }
    if (rows > columns) {
        result.lowerBound = -std::numeric_limits<double>::infinity();
        return result;
    }
    // The potentials move by sums of differences of costs; keeping every
    // cost this far below DBL_MAX keeps them and the totals finite.
    const double largest = DBL_MAX / (16.0 * (rows + columns + 1.0));
    for (double c : cost)
        if (!(std::fabs(c) <= largest)) {
            result.lowerBound = -std::numeric_limits<double>::infinity();
            return result;
        }
    HungarianWork work;
    // A stopped row may have left its path half changed: only a finished
    // run's matching is handed out.
    if (runHungarian(cost.data(), rows, columns, work, &limits)) {
        for (int j = 1; j <= columns; ++j)
            if (work.rowOf[j]) result.columnOf[work.rowOf[j] - 1] = j - 1;
        result.complete = true;
    }
    result.lowerBound = dualLowerBound(cost, rows, columns, work.v);
    return result;
}

}  // namespace gridlp::search
