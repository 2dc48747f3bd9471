#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "cuts/clique_bounds.h"
#include "cuts/cut_steps.h"
#include "graph/weight_levels.h"
#include "lpwriter/terms.h"

namespace gridlp {

namespace {

constexpr int kLargestClique = 9;

// Strong pair x < y: only the row of the smaller index is read.
bool strong(const Graph& graph, int x, int y) { return graph.weight(x, y) > kStrongPairLevel; }

// The third nodes k > j of the strong triangles on a strong pair (i, j), in
// ascending order, kept as a slice of one shared array. Pairs come in
// lexicographic order and only pairs with a third node are kept.
struct PairTriangles {
    int i;
    int j;
    std::size_t begin;
    std::size_t end;
};

// Cliques of one size, members ascending, one clique after another in the
// order they were found (which is lexicographic).
struct CliqueStore {
    int size = 0;
    std::vector<int> members;

    std::size_t count() const { return members.size() / static_cast<std::size_t>(size); }
    const int* clique(std::size_t index) const { return members.data() + index * static_cast<std::size_t>(size); }
};

// d_i_j + d_i_k + d_j_k >= 4
void writeTriangleRow(LineWriter& out, int i, int j, int k) {
    distanceTerm<"">(out, i, j);
    distanceTerm<" + ">(out, i, k);
    distanceTerm<" + ">(out, j, k).text(" >= 4");
    out.endLine();
}

// +d_m0_m1 +d_m0_m2 ... +d_m(s-2)_m(s-1) >= rhs   (every pair of the clique)
void writeCliqueRow(LineWriter& out, const int* members, int size, int rhs) {
    for (int p = 0; p + 1 < size; ++p)
        for (int q = p + 1; q < size; ++q)
            distanceTerm<"+">(out, members[p], members[q]).character(' ');
    out.text(">= ").number(rhs);
    out.endLine();
}

// Strong triangles in lexicographic order; fills the third-node slices.
int findTriangles(LineWriter& out, const Graph& graph, std::vector<PairTriangles>& pairs,
                  std::vector<int>& thirdNodes) {
    const int n = graph.nodeCount;
    int triangles = 0;
    for (int i = 0; i < n - 2; ++i) {
        for (int j = i + 1; j < n - 1; ++j) {
            if (!strong(graph, i, j)) continue;
            const std::size_t begin = thirdNodes.size();
            for (int k = j + 1; k < n; ++k) {
                if (!strong(graph, i, k) || !strong(graph, j, k)) continue;
                ++triangles;
                thirdNodes.push_back(k);
                writeTriangleRow(out, i, j, k);
            }
            if (thirdNodes.size() > begin) pairs.push_back({i, j, begin, thirdNodes.size()});
        }
    }
    return triangles;
}

// Each four-clique a < b < c < q once, from the pair of its two smallest
// members: c and q are third nodes of (a, b) joined by a strong pair.
void findFourCliques(LineWriter& out, const Graph& graph, const std::vector<PairTriangles>& pairs,
                     const std::vector<int>& thirdNodes, CliqueStore& found) {
    for (const PairTriangles& pair : pairs) {
        for (std::size_t first = pair.begin; first < pair.end; ++first) {
            const int c = thirdNodes[first];
            for (std::size_t later = first + 1; later < pair.end; ++later) {
                const int q = thirdNodes[later];
                if (!strong(graph, c, q)) continue;
                const int clique[4] = {pair.i, pair.j, c, q};
                found.members.insert(found.members.end(), clique, clique + 4);
                writeCliqueRow(out, clique, 4, kCliqueDistanceSum[3]);
            }
        }
    }
}

bool samePrefix(const int* a, const int* b, int length) {
    for (int p = 0; p < length; ++p)
        if (a[p] != b[p]) return false;
    return true;
}

// One level: cliques A, B of size m that agree but in their last member,
// whose last members are a strong pair, give A + last(B) of size m + 1.
// The members are in lexicographic order, so the cliques sharing A's first
// m - 1 members stand directly after A; the scan stops at the first one that
// does not, which yields the pairs of the all-pairs scan in the same order.
// Only the first `joinable` cliques of the parent store take part.
void joinLevel(LineWriter& out, const Graph& graph, const CliqueStore& parents, std::size_t joinable,
               CliqueStore& found) {
    const int m = parents.size;
    const int size = m + 1;
    std::vector<int> clique(static_cast<std::size_t>(size));
    for (std::size_t a = 0; a + 1 < joinable; ++a) {
        const int* cliqueA = parents.clique(a);
        for (std::size_t b = a + 1; b < joinable; ++b) {
            const int* cliqueB = parents.clique(b);
            if (!samePrefix(cliqueA, cliqueB, m - 1)) break;
            if (!strong(graph, cliqueA[m - 1], cliqueB[m - 1])) continue;
            for (int p = 0; p < m; ++p) clique[static_cast<std::size_t>(p)] = cliqueA[p];
            clique[static_cast<std::size_t>(m)] = cliqueB[m - 1];
            found.members.insert(found.members.end(), clique.begin(), clique.end());
            writeCliqueRow(out, clique.data(), size, kCliqueDistanceSum[size - 1]);
        }
    }
}

}  // namespace

// Rows over the strong cliques of 3 to 9 real nodes, grown one size at a
// time; returns the number of rows written.
int writeCliqueCuts(LineWriter& out, const Graph& graph) {
    if (graph.nodeCount - 2 <= 0) return 0;

    std::vector<PairTriangles> pairs;
    std::vector<int> thirdNodes;
    const int triangles = findTriangles(out, graph, pairs, thirdNodes);
    int rows = triangles;
    if (triangles <= 3) return rows;

    CliqueStore parents{4, {}};
    findFourCliques(out, graph, pairs, thirdNodes, parents);
    const std::size_t fourCliques = parents.count();
    rows += static_cast<int>(fourCliques);
    if (fourCliques <= 4) return rows;
    pairs.clear();
    thirdNodes.clear();

    // The member store of every level holds at most 9 entries per
    // four-clique; a longer level joins only the whole cliques that fit.
    const std::size_t capacity = 9 * fourCliques;
    for (int size = 5; size <= kLargestClique; ++size) {
        const std::size_t joinable = std::min(parents.count(), capacity / static_cast<std::size_t>(parents.size));
        CliqueStore found{size, {}};
        joinLevel(out, graph, parents, joinable, found);
        const std::size_t count = found.count();
        if (count == 0) break;
        rows += static_cast<int>(count);
        if (count < static_cast<std::size_t>(size)) break;
        parents = std::move(found);
    }
    return rows;
}

}  // namespace gridlp
