/*
 * Builds a greedy node order from the graph's edge lists, then links twins along such an order.
 * The order grows one node per step, guided by a running total of each node's edge weight to those
 * already taken. The twin pass reads that order by position, so it needs an entry for every node.
 */
#include "search/placement_order.h"

#include <algorithm>
#include <map>

namespace gridlp::search {

namespace {

double weightedDegree(const SparseGraph& graph, int node) {
    double total = 0.0;
    for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k) total += graph.weights[k];
    return total;
}

// The node's edges as neighbour -> weight, without the edge to other.
std::map<int, double> edgesApartFrom(const SparseGraph& graph, int node, int other) {
    std::map<int, double> edges;
    for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k)
        if (graph.neighbours[k] != other) edges[graph.neighbours[k]] = graph.weights[k];
    return edges;
}

// The degree test rejects most pairs cheaply before two maps are built. Weights are compared
// exactly, so a tiny difference already separates two nodes.
bool areTwins(const SparseGraph& graph, int a, int b) {
    return graph.degree(a) == graph.degree(b) && edgesApartFrom(graph, a, b) == edgesApartFrom(graph, b, a);
}

}  // namespace

std::vector<int> placementOrder(const SparseGraph& graph) {
    const int n = graph.nodeCount;
    std::vector<double> degree(static_cast<std::size_t>(n)), joined(static_cast<std::size_t>(n), 0.0);
    for (int node = 0; node < n; ++node) degree[node] = weightedDegree(graph, node);
    std::vector<char> placed(static_cast<std::size_t>(n), 0);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(n));
    for (int step = 0; step < n; ++step) {
        int best = -1;
        for (int node = 0; node < n; ++node) {
            if (placed[node]) continue;
            // At the first step every joined weight is 0, so the degree decides. Strict
            // comparisons leave a full tie with the smaller number.
            if (best < 0 || joined[node] > joined[best] ||
                (joined[node] == joined[best] && degree[node] > degree[best]))
                best = node;
        }
        placed[best] = 1;
        order.push_back(best);
        // Placed neighbours gain weight too, but the scan skips them.
        for (long long k = graph.first[best]; k < graph.first[best + 1]; ++k)
            joined[graph.neighbours[k]] += graph.weights[k];
    }
    return order;
}

std::vector<int> earlierTwins(const SparseGraph& graph, const std::vector<int>& order) {
    const int n = graph.nodeCount;
    std::vector<int> earlier(static_cast<std::size_t>(n), -1);
    // Sets of pairwise twins, each kept in placement order; a node joins the
    // first set all of whose members are its twins.
    std::vector<std::vector<int>> sets;
    for (int at = 1; at < n; ++at) {
        const int node = order[at];
        bool joinedSet = false;
        for (std::vector<int>& set : sets) {
            if (!std::all_of(set.begin(), set.end(), [&](int member) { return areTwins(graph, member, node); }))
                continue;
            // The last member is the latest placed: twins met as 4, 7, 2 give earlier[7] = 4 and
            // earlier[2] = 7, while earlier[4] stays -1.
            earlier[node] = set.back();
            set.push_back(node);
            joinedSet = true;
            break;
        }
        if (!joinedSet) sets.push_back({node});
    }
    return earlier;
}

}  // namespace gridlp::search
