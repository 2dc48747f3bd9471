#include "search/lower_bound.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace gridlp::search {

namespace {

// Largest node count for which the assignment bound is solved: its
// Hungarian method takes about n * n * cells steps.
constexpr int kAssignmentBoundNodes = 300;
constexpr int kAssignmentBoundCells = 1024;

// Cells of the grid at exactly distance d from cell (row, column).
long long cellsAtDistance(int side, int row, int column, int d) {
    long long count = 0;
    for (int dr = -d; dr <= d; ++dr) {
        const int r = row + dr;
        if (r < 0 || r >= side) continue;
        const int rest = d - std::abs(dr);
        if (rest == 0)
            ++count;
        else
            count += (column - rest >= 0) + (column + rest < side);
    }
    return count;
}

// The distances from cell (row, column) to the nearest `wanted` other cells
// of the grid (fewer when the grid has fewer), ascending.
std::vector<int> nearestDistancesFrom(int side, int row, int column, std::size_t wanted) {
    std::vector<int> distances;
    const long long others = static_cast<long long>(side) * side - 1;
    wanted = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(wanted), others));
    distances.reserve(wanted);
    for (int d = 1; distances.size() < wanted; ++d) {
        const long long count = cellsAtDistance(side, row, column, d);
        for (long long k = 0; k < count && distances.size() < wanted; ++k) distances.push_back(d);
    }
    return distances;
}

// Each node's edge weights, heaviest first.
std::vector<std::vector<double>> weightsHeaviestFirst(const SparseGraph& graph) {
    std::vector<std::vector<double>> sorted(static_cast<std::size_t>(graph.nodeCount));
    for (int node = 0; node < graph.nodeCount; ++node) {
        sorted[node].assign(graph.weights.begin() + graph.first[node], graph.weights.begin() + graph.first[node + 1]);
        std::sort(sorted[node].begin(), sorted[node].end(), std::greater<double>());
    }
    return sorted;
}

// Least length of a star with these weights (heaviest first) whose centre
// sits where distances (ascending) are measured from: by the rearrangement
// inequality the heaviest edge takes the nearest cell.
double starLength(const std::vector<double>& weights, const std::vector<int>& distances) {
    double length = 0.0;
    for (std::size_t k = 0; k < weights.size(); ++k) length += weights[k] * distances[k];
    return length;
}

// Least total of cost[i][assigned cell of i] over injective assignments of
// rows to columns (rows <= columns): the Hungarian method with potentials.
double leastAssignment(const std::vector<std::vector<double>>& cost, int columns) {
    const int rows = static_cast<int>(cost.size());
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> u(static_cast<std::size_t>(rows) + 1, 0.0), v(static_cast<std::size_t>(columns) + 1, 0.0);
    std::vector<int> rowOf(static_cast<std::size_t>(columns) + 1, 0), way(static_cast<std::size_t>(columns) + 1, 0);
    for (int i = 1; i <= rows; ++i) {
        rowOf[0] = i;
        int j0 = 0;
        std::vector<double> least(static_cast<std::size_t>(columns) + 1, inf);
        std::vector<char> used(static_cast<std::size_t>(columns) + 1, 0);
        do {
            used[j0] = 1;
            const int i0 = rowOf[j0];
            double delta = inf;
            int j1 = 0;
            for (int j = 1; j <= columns; ++j) {
                if (used[j]) continue;
                const double reduced = cost[i0 - 1][j - 1] - u[i0] - v[j];
                if (reduced < least[j]) {
                    least[j] = reduced;
                    way[j] = j0;
                }
                if (least[j] < delta) {
                    delta = least[j];
                    j1 = j;
                }
            }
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
    double total = 0.0;
    for (int j = 1; j <= columns; ++j)
        if (rowOf[j]) total += cost[rowOf[j] - 1][j - 1];
    return total;
}

// Total weight plus, for a set of edge-disjoint odd cycles, the lightest
// weight of each. The grid is bipartite: around any cycle of the graph the
// row and column steps sum to zero, so the lengths of its edges add up to an
// even number. An odd cycle therefore has an edge of length 2 or more, and
// costs at least its weights plus its lightest one. Cycles are found one at a
// time by breadth-first search (an edge within one level closes one) and
// their edges removed; the work is capped, and any set found is a bound.
double oddCycleBound(const SparseGraph& graph) {
    const int n = graph.nodeCount;
    std::vector<char> removed(graph.neighbours.size(), 0);
    std::vector<int> level(static_cast<std::size_t>(n)), parent(static_cast<std::size_t>(n));
    std::vector<long long> parentEdge(static_cast<std::size_t>(n));
    std::vector<int> queue;
    queue.reserve(static_cast<std::size_t>(n));
    // The other direction of entry k: the entry of the same edge at its far end.
    auto reverseEntry = [&](int from, long long k) {
        const int to = graph.neighbours[k];
        for (long long e = graph.first[to]; e < graph.first[to + 1]; ++e)
            if (graph.neighbours[e] == from) return e;
        return -1LL;
    };
    double extra = 0.0;
    long long work = 0;
    const long long workCap = 50000000;
    for (bool found = true; found && work < workCap;) {
        found = false;
        std::fill(level.begin(), level.end(), -1);
        for (int root = 0; root < n && !found; ++root) {
            if (level[root] >= 0) continue;
            level[root] = 0;
            parent[root] = -1;
            queue.assign(1, root);
            for (std::size_t at = 0; at < queue.size() && !found; ++at) {
                const int u = queue[at];
                for (long long k = graph.first[u]; k < graph.first[u + 1]; ++k) {
                    ++work;
                    if (removed[k]) continue;
                    const int v = graph.neighbours[k];
                    if (level[v] < 0) {
                        level[v] = level[u] + 1;
                        parent[v] = u;
                        parentEdge[v] = k;
                        queue.push_back(v);
                    } else if (level[v] == level[u]) {
                        // u and v climb to their common ancestor: with the
                        // edge u-v, an odd cycle.
                        double lightest = graph.weights[k];
                        std::vector<std::pair<int, long long>> edges{{u, k}};  // (owner, entry)
                        for (int a = u, b = v; a != b; a = parent[a], b = parent[b]) {
                            edges.push_back({parent[a], parentEdge[a]});
                            edges.push_back({parent[b], parentEdge[b]});
                            lightest = std::min({lightest, graph.weights[parentEdge[a]], graph.weights[parentEdge[b]]});
                        }
                        for (const auto& [owner, entry] : edges) {
                            removed[entry] = 1;
                            const long long back = reverseEntry(owner, entry);
                            if (back >= 0) removed[back] = 1;
                            work += graph.degree(graph.neighbours[entry]);
                        }
                        extra += lightest;
                        found = true;
                        break;
                    }
                }
            }
        }
    }
    return graph.totalWeight + extra;
}

// With whole weights every layout costs a whole number.
bool wholeWeights(const SparseGraph& graph) {
    for (double w : graph.weights)
        if (w != std::floor(w)) return false;
    return true;
}

}  // namespace

bool meetsBound(double cost, double bound) { return cost <= bound + 1e-9 * std::max(1.0, std::fabs(bound)); }

double layoutLowerBound(const SparseGraph& graph, int side) {
    if (graph.edgeCount == 0) return 0.0;
    const std::vector<std::vector<double>> weights = weightsHeaviestFirst(graph);

    // The central cell is nearest to the most cells within every distance,
    // so its distances are the least a star can have anywhere.
    int maxDegree = 0;
    for (int node = 0; node < graph.nodeCount; ++node) maxDegree = std::max(maxDegree, graph.degree(node));
    const std::vector<int> central =
        nearestDistancesFrom(side, side / 2, side / 2, static_cast<std::size_t>(maxDegree));
    double stars = 0.0;
    for (int node = 0; node < graph.nodeCount; ++node) stars += starLength(weights[node], central);
    // Every edge is counted by both its ends.
    double bound = std::max(oddCycleBound(graph), stars / 2.0);

    const long long cellCount = static_cast<long long>(side) * side;
    if (graph.nodeCount <= kAssignmentBoundNodes && cellCount <= kAssignmentBoundCells) {
        // A layout puts node v on cell c_v, all distinct, and its edges are
        // then at least starLength(v at c_v) long; half the sum over v is a
        // bound for every injective c, so for the least one as well.
        const int cells = static_cast<int>(cellCount);
        std::vector<std::vector<int>> distancesFrom(static_cast<std::size_t>(cells));
        for (int cell = 0; cell < cells; ++cell)
            distancesFrom[cell] = nearestDistancesFrom(side, cell / side, cell % side, static_cast<std::size_t>(maxDegree));
        std::vector<std::vector<double>> cost(static_cast<std::size_t>(graph.nodeCount),
                                              std::vector<double>(static_cast<std::size_t>(cells)));
        for (int node = 0; node < graph.nodeCount; ++node)
            for (int cell = 0; cell < cells; ++cell) cost[node][cell] = starLength(weights[node], distancesFrom[cell]);
        // The method's sums may round a hair above the true least total;
        // keep the bound on the safe side of that.
        const double assigned = leastAssignment(cost, cells) / 2.0;
        bound = std::max(bound, assigned - 1e-12 * std::fabs(assigned));
    }
    if (wholeWeights(graph)) bound = std::ceil(bound - 1e-9 * std::max(1.0, bound));
    return bound;
}

}  // namespace gridlp::search
