#include "search/lower_bound.h"

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "search/assignment.h"
#include "search/edge_length_bound.h"
#include "search/eigenvalue_bound.h"
#include "search/projected_problem.h"
#include "search/qp_bound.h"

namespace gridlp::search {

namespace {

// Largest node count for which the assignment bound is solved: its
// Hungarian method takes about n * n * cells steps.
constexpr int kAssignmentBoundNodes = 300;
constexpr int kAssignmentBoundCells = 1024;

// Cells of the grid at exactly distance d from cell (row, column).
long long cellsAtDistance(GridShape grid, int row, int column, int d) {
    long long count = 0;
    for (int dr = -d; dr <= d; ++dr) {
        const int r = row + dr;
        if (r < 0 || r >= grid.rows) continue;
        const int rest = d - std::abs(dr);
        if (rest == 0)
            ++count;
        else
            count += (column - rest >= 0) + (column + rest < grid.columns);
    }
    return count;
}

// The distances from cell (row, column) to the nearest `wanted` other cells
// of the grid (fewer when the grid has fewer), ascending.
std::vector<int> nearestDistancesFrom(GridShape grid, int row, int column, std::size_t wanted) {
    std::vector<int> distances;
    const long long others = grid.cellCount() - 1;
    wanted = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(wanted), others));
    distances.reserve(wanted);
    for (int d = 1; distances.size() < wanted; ++d) {
        const long long count = cellsAtDistance(grid, row, column, d);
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

// Total weight plus, for a set of edge-disjoint odd cycles, the lightest
// weight of each. The grid is bipartite: around any cycle of the graph the
// row and column steps sum to zero, so the lengths of its edges add up to an
// even number. An odd cycle therefore has an edge of length 2 or more, and
// costs at least its weights plus its lightest one. Cycles are found one at a
// time by breadth-first search (an edge within one level closes one) and
// their edges removed; the work is capped, and any set found is a bound.
double oddCycleBound(const SparseGraph& graph, const BoundLimits& limits, long long& cycles) {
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
    cycles = 0;
    for (bool found = true; found && work < workCap && !limits.stopRequested();) {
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
                        ++cycles;
                        found = true;
                        break;
                    }
                }
            }
        }
    }
    return graph.totalWeight + extra;
}

// 2^53: below it doubles hold every whole number exactly.
constexpr double kExactWholeLimit = 9007199254740992.0;
// Finest grain of weights looked for: multiples of 2^-kFinestGrain.
constexpr int kFinestGrain = 30;

// The least k such that every weight is a whole multiple of 2^-k (0 for
// whole weights, 1 for halves, ...), or -1 when there is none up to
// kFinestGrain. Scaled by 2^k, every product and partial sum of a cost is a
// whole number, exact in doubles while it stays below 2^53.
int weightGrain(const SparseGraph& graph) {
    int grain = 0;
    for (double w : graph.weights)
        while (std::ldexp(w, grain) != std::floor(std::ldexp(w, grain)))
            if (++grain > kFinestGrain) return -1;
    return grain;
}

// True when a sum of products of weights and distances that adds up to
// value is exact: whole multiples of the grain, below 2^53 grains.
bool exactInGrain(double value, int grain) { return grain >= 0 && std::ldexp(std::fabs(value), grain) < kExactWholeLimit; }

// Margin for the rounding of a sum of `terms` nonnegative products adding up
// to `value`: none when the sum is exact, else terms x DBL_EPSILON x value,
// twice the worst case of recursive summation.
double sumMargin(double value, double terms, int grain) {
    if (exactInGrain(value, grain)) return 0.0;
    return terms * DBL_EPSILON * std::fabs(value);
}

// Sizes and effort of the bounds in the space of the m cells, measured with
// Eigen at -O2 on random graphs of 20 to 900 nodes (edge chance 0.05 to 0.3)
// and on nug25 and sko49:
// The two eigendecompositions take 0.13 s at 400 cells, 0.42 s at 625 and
// 1.2 s at 900; above that the time goes to the search.
constexpr int kEigenvalueBoundCells = 900;
// A Frank-Wolfe step costs four m x m products and an m x m assignment,
// about 1.7 ns x m^3: 0.3 ms at 49 cells, 17 ms at 225, 83 ms at 400.
constexpr int kQuadraticProgramCells = 400;
// Steps: on nug25 the bound (twice the layout cost) is 3,189.6 after 10,
// 3,253 after 100, 3,262.4 after 300 and 3,265.8 after 1,000; on sko49
// 20,988, 21,035 and 21,052. Without a deadline the steps are capped by
// about 1.5 s of work, at least 30 and at most 1,000.
constexpr double kQuadraticProgramWork = 1e9;  // in units of m^3
constexpr int kLeastQuadraticProgramSteps = 30;
constexpr int kMostQuadraticProgramSteps = 1000;
// The quadratic program gained 1.5 % (sko49) to 11 % (sparse graphs) over
// the eigenvalue bound it starts from; where that bound is below 0.85 of the
// best so far (sparse graphs, where it is often negative) the program never
// won and its steps are spared.
constexpr double kLeastEigenvalueShare = 0.85;

struct BoundContext {
    const SparseGraph& graph;
    GridShape grid;
    const BoundLimits& limits;
    int grain;  // weightGrain
    int maxDegree = 0;
    std::vector<std::vector<double>> weights;  // heaviest first
    std::optional<ProjectedProblem> projected;
    bool projectedTried = false;
    double best = -std::numeric_limits<double>::infinity();  // of the methods so far
    double eigenvalue = -std::numeric_limits<double>::infinity();

    const ProjectedProblem* projection() {
        if (!projectedTried) {
            projectedTried = true;
            projected = projectedProblem(graph, grid, limits);
        }
        return projected ? &*projected : nullptr;
    }
};

constexpr double kNoBound = -std::numeric_limits<double>::infinity();

// Holds on every grid, rectangles too: every grid is bipartite.
double oddCycles(BoundContext& context) {
    long long cycles = 0;
    const double value = oddCycleBound(context.graph, context.limits, cycles);
    return value - sumMargin(value, static_cast<double>(context.graph.edgeCount + cycles), context.grain);
}

// The central cell is nearest to the most cells within every distance, so
// its distances are the least a star can have anywhere; every edge is
// counted by both its ends. On a rectangle too: the cells of one row within
// reach form an interval cut off by the columns, longest about the middle
// column, and the rows' reaches shrink away from the middle row.
double stars(BoundContext& context) {
    const GridShape grid = context.grid;
    const std::vector<int> central =
        nearestDistancesFrom(grid, grid.rows / 2, grid.columns / 2, static_cast<std::size_t>(context.maxDegree));
    double sum = 0.0;
    for (int node = 0; node < context.graph.nodeCount; ++node) sum += starLength(context.weights[node], central);
    return sum / 2.0 - sumMargin(sum, 2.0 * static_cast<double>(context.graph.edgeCount), context.grain) / 2.0;
}

// A layout puts node v on cell c_v, all distinct, and its edges are then at
// least starLength(v at c_v) long (each cell's own nearest distances, so a
// rectangle's edges and corners count as they are); half the sum over v is a bound for every
// injective c, so for the least one as well. The method's dual bound covers
// its own rounding; the star lengths' rounding is taken off as well.
double assignment(BoundContext& context) {
    const SparseGraph& graph = context.graph;
    const long long cellCount = context.grid.cellCount();
    if (graph.nodeCount > kAssignmentBoundNodes || cellCount > kAssignmentBoundCells) return kNoBound;
    const int cells = static_cast<int>(cellCount);
    std::vector<double> cost(static_cast<std::size_t>(graph.nodeCount) * cells);
    for (int cell = 0; cell < cells && !context.limits.stopRequested(); ++cell) {
        const std::vector<int> distances = nearestDistancesFrom(context.grid, context.grid.rowOf(cell), context.grid.columnOf(cell),
                                                                static_cast<std::size_t>(context.maxDegree));
        for (int node = 0; node < graph.nodeCount; ++node)
            cost[static_cast<std::size_t>(node) * cells + cell] = starLength(context.weights[node], distances);
    }
    if (context.limits.stopRequested()) return kNoBound;
    const double least = leastAssignment(cost, graph.nodeCount, cells, context.limits).lowerBound;
    if (!std::isfinite(least)) return kNoBound;
    return least / 2.0 - sumMargin(least, 2.0 * static_cast<double>(graph.edgeCount), context.grain) / 2.0;
}

double eigenvalue(BoundContext& context) {
    if (context.grid.cellCount() > kEigenvalueBoundCells) return kNoBound;
    const ProjectedProblem* problem = context.projection();
    if (problem) context.eigenvalue = eigenvalueBound(*problem);
    return problem ? context.eigenvalue : kNoBound;
}

double quadraticProgram(BoundContext& context) {
    const long long cells = context.grid.cellCount();
    if (cells > kQuadraticProgramCells || context.eigenvalue < kLeastEigenvalueShare * context.best) return kNoBound;
    const ProjectedProblem* problem = context.projection();
    if (!problem) return kNoBound;
    const double m = static_cast<double>(cells);
    const int steps = static_cast<int>(std::clamp(kQuadraticProgramWork / (m * m * m),
                                                  static_cast<double>(kLeastQuadraticProgramSteps),
                                                  static_cast<double>(kMostQuadraticProgramSteps)));
    return quadraticProgramBound(*problem, steps, context.limits);
}

// The edge-length LP (edge_length_bound.h) carries its own rounding margin.
double edgeLengthLp(BoundContext& context) { return edgeLengthBound(context.graph, context.grid, context.limits); }

struct BoundMethod {
    const char* name;
    double (*compute)(BoundContext&);
};

// Tried in this order; a later method replaces the best so far only when it
// is strictly larger.
constexpr BoundMethod kBoundMethods[] = {
    {"odd cycles", oddCycles},
    {"stars", stars},
    {"edge-length LP", edgeLengthLp},
    {"assignment", assignment},
    {"eigenvalue", eigenvalue},
    {"quadratic program", quadraticProgram},
};

}  // namespace

bool meetsBound(double cost, double bound) { return bound >= cost; }

std::vector<MethodBound> layoutBoundsByMethod(const SparseGraph& graph, GridShape grid, const BoundLimits& limits) {
    std::vector<MethodBound> found;
    if (graph.edgeCount == 0) return found;
    BoundContext context{graph, grid, limits, weightGrain(graph), 0, {}, std::nullopt, false};
    context.weights = weightsHeaviestFirst(graph);
    for (int node = 0; node < graph.nodeCount; ++node) context.maxDegree = std::max(context.maxDegree, graph.degree(node));
    for (const BoundMethod& method : kBoundMethods) {
        // The first method always runs, so that a stopped call still bounds.
        if (!found.empty() && limits.stopRequested()) break;
        const auto start = std::chrono::steady_clock::now();
        const double value = method.compute(context);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (std::isfinite(value)) {
            found.push_back({method.name, value, seconds});
            context.best = std::max(context.best, value);
        }
    }
    return found;
}

LayoutBound layoutLowerBound(const SparseGraph& graph, GridShape grid, const BoundLimits& limits) {
    LayoutBound best;
    double value = -std::numeric_limits<double>::infinity();
    for (const MethodBound& candidate : layoutBoundsByMethod(graph, grid, limits))
        if (candidate.value > value) {
            value = candidate.value;
            best.method = candidate.method;
        }
    if (!std::isfinite(value)) return LayoutBound{};
    const double longest = grid.diameter();
    const int grain = weightGrain(graph);
    if (exactInGrain(graph.totalWeight * longest, grain)) {
        // Every layout's cost is a whole number of grains below 2^53, summed
        // exactly: the bound rounds up to the next grain.
        best.value = std::max(0.0, std::ldexp(std::ceil(std::ldexp(value, grain)), -grain));
    } else {
        // A layout's computed cost may lie below its true cost by up to
        // (edges + 1) eps/2 of it; taking twice (edges + 1) eps of the bound
        // off keeps a computed cost at or below the bound optimal.
        best.value = std::max(0.0, value - 2.0 * (static_cast<double>(graph.edgeCount) + 1.0) * DBL_EPSILON * value);
    }
    return best;
}

}  // namespace gridlp::search
