#include "search/unplaced_edge_bounds.h"

#include <algorithm>

#include "search/lower_bound.h"

namespace gridlp::search {

std::vector<double> unplacedEdgeBounds(const SparseGraph& graph, const std::vector<int>& order, GridShape grid,
                                       const BoundLimits& limits) {
    const int n = graph.nodeCount;
    std::vector<double> bounds(static_cast<std::size_t>(n) + 1, 0.0);
    // The position of every node in the order: the subgraph of depth d keeps
    // the edges whose both ends sit at d or later, renumbered from d.
    std::vector<int> position(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) position[order[k]] = k;
    std::vector<int> from, to;
    std::vector<double> weight;
    for (int d = n - 2; d >= 0; --d) {
        const int node = order[d];
        for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k) {
            const int other = position[graph.neighbours[k]];
            if (other <= d) continue;
            from.push_back(d);
            to.push_back(other);
            weight.push_back(graph.weights[k]);
        }
        bounds[d] = bounds[d + 1];
        if (weight.empty() || limits.stopRequested()) continue;
        std::vector<int> subFrom(from.size()), subTo(to.size());
        for (std::size_t e = 0; e < from.size(); ++e) {
            subFrom[e] = from[e] - d;
            subTo[e] = to[e] - d;
        }
        const SparseGraph sub = graphFromEdges(n - d, static_cast<long long>(weight.size()), subFrom.data(),
                                               subTo.data(), weight.data());
        // The subgraph of depth d holds that of d + 1: its bound is no lower.
        bounds[d] = std::max(bounds[d + 1], layoutLowerBound(sub, grid, limits).value);
    }
    return bounds;
}

}  // namespace gridlp::search
