/*
 * Turns a dense matrix or an edge list into the compressed-row graph in two stages. Each public
 * builder first reduces its input to distinct pairs with low < high, without self-loops or pairs
 * under kLeastEdgeWeight; one shared routine then lays those pairs out as rows. Bad input is
 * thrown before that routine runs, so no half-built graph comes out.
 */
#include "search/sparse_graph.h"

#include <algorithm>
#include <cmath>

namespace gridlp::search {

namespace {

struct Edge {
    int low, high;
    double weight;
};

std::string nodeText(long long index) { return std::to_string(index); }

// Compressed rows from edges with low < high, each pair once.
SparseGraph fromDistinctEdges(int nodeCount, const std::vector<Edge>& edges) {
    SparseGraph graph;
    graph.nodeCount = nodeCount;
    graph.edgeCount = static_cast<long long>(edges.size());
    // Degrees are counted one slot ahead, so that the running sum below turns first[node] into the
    // start of the node's row. Edges 0-1 and 0-2 on three nodes count as 0, 2, 1, 1 and sum to 0,
    // 2, 3, 4.
    graph.first.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
    for (const Edge& edge : edges) {
        ++graph.first[static_cast<std::size_t>(edge.low) + 1];
        ++graph.first[static_cast<std::size_t>(edge.high) + 1];
        graph.totalWeight += edge.weight;
    }
    for (int node = 0; node < nodeCount; ++node) graph.first[node + 1] += graph.first[node];
    graph.neighbours.resize(edges.size() * 2);
    graph.weights.resize(edges.size() * 2);
    // A write cursor per row; first itself must stay as it is. Both builders pass edges sorted by
    // low, then high, so each row comes out in ascending order of neighbour.
    std::vector<long long> next(graph.first.begin(), graph.first.end() - 1);
    for (const Edge& edge : edges) {
        const long long a = next[edge.low]++, b = next[edge.high]++;
        graph.neighbours[a] = edge.high;
        graph.weights[a] = edge.weight;
        graph.neighbours[b] = edge.low;
        graph.weights[b] = edge.weight;
    }
    return graph;
}

}  // namespace

SparseGraph graphFromMatrix(const double* weights, int rowStride, int nodeCount) {
    std::vector<Edge> edges;
    for (int i = 0; i < nodeCount; ++i) {
        const double* row = weights + static_cast<std::size_t>(i) * static_cast<std::size_t>(rowStride);
        // Reads only above the diagonal: a NaN or a differing weight on or below it goes
        // unnoticed.
        for (int j = i + 1; j < nodeCount; ++j) {
            const double w = row[j];
            if (!std::isfinite(w))
                throw GraphInputError{"the weight of nodes " + nodeText(i) + " and " + nodeText(j) +
                                      " is not a finite number"};
            if (w >= kLeastEdgeWeight) edges.push_back({i, j, w});
        }
    }
    return fromDistinctEdges(nodeCount, edges);
}

SparseGraph graphFromEdges(int nodeCount, long long edgeCount, const int* from, const int* to,
                           const double* weight) {
    std::vector<Edge> edges;
    edges.reserve(static_cast<std::size_t>(edgeCount));
    for (long long k = 0; k < edgeCount; ++k) {
        const int a = from[k], b = to[k];
        // Checked before the self-loop test, so a self-loop with a bad node or weight still
        // throws.
        if (a < 0 || a >= nodeCount || b < 0 || b >= nodeCount)
            throw GraphInputError{"edge " + nodeText(k) + " names a node outside 0.." + nodeText(nodeCount - 1L)};
        if (!std::isfinite(weight[k]))
            throw GraphInputError{"the weight of edge " + nodeText(k) + " is not a finite number"};
        if (a != b) edges.push_back({std::min(a, b), std::max(a, b), weight[k]});
    }
    // Stable, so the weights of a repeated pair add up in input order and round the same way each
    // time.
    std::stable_sort(edges.begin(), edges.end(),
              [](const Edge& x, const Edge& y) { return x.low != y.low ? x.low < y.low : x.high < y.high; });
    // Sum each pair in list order of the sorted run, then keep the heavy sums.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < edges.size();) {
        Edge pair = edges[k];
        for (++k; k < edges.size() && edges[k].low == pair.low && edges[k].high == pair.high; ++k)
            pair.weight += edges[k].weight;
        // Finite weights can still overflow to infinity when summed.
        if (!std::isfinite(pair.weight))
            throw GraphInputError{"the weights of nodes " + nodeText(pair.low) + " and " + nodeText(pair.high) +
                                  " add up past the largest number"};
        // The threshold applies to the sum: 0.3 and 0.3 make an edge of 0.6. Writing in place is
        // fine because kept stays behind k, on entries already read.
        if (pair.weight >= kLeastEdgeWeight) edges[kept++] = pair;
    }
    edges.resize(kept);
    return fromDistinctEdges(nodeCount, edges);
}

}  // namespace gridlp::search
