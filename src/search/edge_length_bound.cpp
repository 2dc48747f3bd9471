#include "search/edge_length_bound.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "search/edge_length_packing.h"
#include "search/edge_length_rows.h"

namespace gridlp::search {

// The LP: minimise sum_e w_e len_e over len_e >= 1 and rows
// sum_{e in r} len_e >= |r| + excess_r. Its dual is a packing: y_r >= 0 with
// sum_{r holding e} y_r <= w_e on every edge. For any such y and any layout,
//   sum_e w_e len_e = sum_e load_e len_e + sum_e (w_e - load_e) len_e
//                  >= sum_r y_r (|r| + excess_r) + sum_e (w_e - load_e)
//                   = sum_e w_e + sum_r excess_r y_r,
// using that every row holds in the layout, len_e >= 1 and w_e >= load_e.
// So every feasible packing gives a bound (weak duality), however
// approximately it was found; makeFeasible makes it feasible first.

namespace {

// Rounding in the sums over at most a few million terms stays far below
// this share of the bound.
constexpr double kRoundingMargin = 1e-9;

// Work of one round of the packing (adjacency entries read) times rounds,
// at most: about a quarter of a second. Above it epsilon grows, and past the
// coarsest one only the greedy fill of makeFeasible runs, which is linear.
constexpr double kPackingWork = 1e8;
constexpr double kEpsilons[] = {0.05, 0.1, 0.2, 0.35, 0.5};

// Adjacency entries the breadth-first searches for odd cycles may read in
// all: a few tenths of a second.
constexpr double kCycleSearchVisits = 2e7;

RowCaps rowCapsFor(int nodes, int edges) {
    RowCaps caps;
    // A few rows per edge: enough for every edge to be in several rows,
    // while a dense graph's cubic number of triangles is cut short.
    caps.cliqueRows = 4LL * edges + 64;
    caps.oddCycleRows = 4LL * edges + 64;
    // A long cycle gains one step over many edges, little per edge, but on
    // a graph of high girth it is all there is; the searches reach the
    // shortest cycles first, and their reading is capped.
    caps.longestOddCycle = 63;
    caps.oddCyclesPerNode = 8;
    caps.visitsPerNode = static_cast<long long>(std::clamp(kCycleSearchVisits / std::max(nodes, 1), 256.0, 4096.0));
    return caps;
}

// Rounds of Fleischer's method until the prices reach 1.
double packingRounds(double epsilon, int edges) {
    return std::log((1.0 + epsilon) * edges) / std::log1p(epsilon) / epsilon + 1.0;
}

}  // namespace

double edgeLengthBound(const SparseGraph& graph, GridShape grid, const BoundLimits& limits) {
    if (graph.edgeCount == 0) return 0.0;
    if (graph.edgeCount > INT_MAX || limits.stopRequested()) return graph.totalWeight * (1.0 - kRoundingMargin);

    const EdgeIndex index = indexEdges(graph);
    double totalWeight = 0.0;
    for (double w : index.weight) totalWeight += w;
    const RowCaps caps = rowCapsFor(graph.nodeCount, index.count());
    LengthRows rows;
    addCliqueRows(index, caps, limits, rows);
    addOddCycleRows(index, caps, limits, rows);

    int largestDegree = 0;
    for (int node = 0; node < graph.nodeCount; ++node) largestDegree = std::max(largestDegree, graph.degree(node));
    StarRows stars;
    stars.excess = starExcess(grid, largestDegree);
    double work = static_cast<double>(rows.edges.size());
    for (int node = 0; node < graph.nodeCount; ++node) {
        const int degree = graph.degree(node);
        if (stars.excess[degree] <= 0.0) continue;  // the excess grows with k
        stars.centres.push_back(node);
        work += degree * (1.0 + std::log2(degree));
    }

    // The greedy fill alone is sometimes worth more than a coarse packing
    // made feasible; both are valid, so the better one counts.
    Packing greedy;
    greedy.load.assign(static_cast<std::size_t>(index.count()), 0.0);
    makeFeasible(index, rows, stars, greedy);
    double worth = greedy.worth;
    for (double epsilon : kEpsilons) {
        if (work * packingRounds(epsilon, index.count()) > kPackingWork) continue;
        Packing packing = packRows(index, rows, stars, epsilon, limits);
        makeFeasible(index, rows, stars, packing);
        worth = std::max(worth, packing.worth);
        break;
    }
    return (totalWeight + worth) * (1.0 - kRoundingMargin);
}

}  // namespace gridlp::search
