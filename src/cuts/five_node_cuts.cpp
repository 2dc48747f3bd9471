// Five-cycle cuts. A node i, two of its neighbours j < k, a neighbour p of j
// and a neighbour q of k with a strong edge p-q close the cycle i-j-p-q-k-i.
// Grid distances around a closed walk add up to an even number, and five
// distinct cells are each at least 1 from the next, so the five distances sum
// to at least 6.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "cuts/cut_steps.h"
#include "graph/weight_levels.h"
#include "lpwriter/terms.h"

namespace gridlp {

namespace {

using NodeSet = std::array<int, 5>;

struct NodeSetHash {
    std::size_t operator()(const NodeSet& nodes) const {
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        for (int node : nodes) {
            hash ^= static_cast<std::uint32_t>(node);
            hash *= 0x100000001b3ULL;
            hash ^= hash >> 29;
        }
        return static_cast<std::size_t>(hash);
    }
};

// +d_i_j +d_i_k +d_j_p +d_k_q +d_p_q >= 6   (smaller index first in each term)
void writeFiveCycleRow(LineWriter& out, int i, int j, int k, int p, int q) {
    pairDistanceTerm<"+">(out, i, j).character(' ');
    pairDistanceTerm<"+">(out, i, k).character(' ');
    pairDistanceTerm<"+">(out, p, j).character(' ');
    pairDistanceTerm<"+">(out, k, q).character(' ');
    pairDistanceTerm<"+">(out, p, q).character(' ');
    out.text(">= 6");
    out.endLine();
}

}  // namespace

void writeFiveNodeCuts(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    if (n < 5) return;
    // strongAbove[p]: the nodes q > p, ascending, whose entry in row q,
    // column p is strong. Walking them and keeping those next to k gives the
    // q of N(k) that close the cycle in N(k)'s ascending order, without
    // walking all of N(k) for every p: a dense graph of light edges costs
    // next to nothing.
    std::vector<std::vector<int>> strongAbove(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p)
        for (int q = p + 1; q < n; ++q)
            if (graph.weight(q, p) > kStrongPairLevel) strongAbove[static_cast<std::size_t>(p)].push_back(q);
    // Nodes j with a neighbour p that has a strong partner: only they can sit
    // on such a cycle in j's place.
    std::vector<char> nearStrong(static_cast<std::size_t>(n), 0);
    for (int j = 0; j < n; ++j)
        for (int p : graph.neighbours[static_cast<std::size_t>(j)])
            if (!strongAbove[static_cast<std::size_t>(p)].empty()) nearStrong[static_cast<std::size_t>(j)] = 1;
    std::vector<bool> adjacent(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), false);
    for (int v = 0; v < n; ++v)
        for (int w : graph.neighbours[static_cast<std::size_t>(v)])
            adjacent[static_cast<std::size_t>(v) * static_cast<std::size_t>(n) + static_cast<std::size_t>(w)] = true;

    // One record per node set written. The store holds n * n sets; once it is
    // full the family ends, which keeps the rows proportional to n squared on
    // any graph.
    const long long capacity = static_cast<long long>(n) * n;
    std::unordered_set<NodeSet, NodeSetHash> written;
    long long count = 0;

    for (int i = 0; i < n; ++i) {
        const auto& around = graph.neighbours[static_cast<std::size_t>(i)];
        if (graph.degree[static_cast<std::size_t>(i)] < 2) continue;
        for (auto jAt = around.begin(); jAt != around.end(); ++jAt) {
            const int j = *jAt;
            if (j < i || !nearStrong[static_cast<std::size_t>(j)]) continue;
            for (auto kAt = std::next(jAt); kAt != around.end(); ++kAt) {
                const int k = *kAt;
                if (k < i) continue;
                const std::size_t kRow = static_cast<std::size_t>(k) * static_cast<std::size_t>(n);
                for (int p : graph.neighbours[static_cast<std::size_t>(j)]) {
                    if (p == i || p == k) continue;
                    for (int q : strongAbove[static_cast<std::size_t>(p)]) {
                        if (q == i || q == j || !adjacent[kRow + static_cast<std::size_t>(q)]) continue;
                        NodeSet nodes = {i, j, k, p, q};
                        std::sort(nodes.begin(), nodes.end());
                        if (!written.insert(nodes).second) continue;
                        writeFiveCycleRow(out, i, j, k, p, q);
                        if (++count >= capacity) return;
                    }
                }
            }
        }
    }
}

}  // namespace gridlp
