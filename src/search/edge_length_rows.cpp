/*
 * Numbers a graph's edges, then generates inequalities over them. The index has to be built first,
 * because the generators depend on its ascending neighbour slices and its edge numbers. Cliques
 * grow depth first by intersecting those slices, odd cycles come from a breadth-first search at
 * every root, and both append to the caller's LengthRows. A cap or a stop request only shortens
 * the list, since each row holds on its own. Star excesses need just the grid and a degree.
 */
#include "search/edge_length_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

namespace gridlp::search {

// Binary search in a's slice, so it is valid only once that slice is sorted; indexEdges already
// calls it while the upper ends are still untagged.
int EdgeIndex::edgeBetween(int a, int b) const {
    const auto begin = neighbour.begin() + first[a], end = neighbour.begin() + first[a + 1];
    const auto at = std::lower_bound(begin, end, b);
    return at != end && *at == b ? edge[static_cast<std::size_t>(at - neighbour.begin())] : -1;
}

// Each edge must appear in both end nodes' lists: the lower end supplies number and weight, and
// the upper end's weight is not read into the index. Edges 0-2, 0-1 and 1-2 become 1, 0 and 2. A
// self-loop keeps edge -1.
EdgeIndex indexEdges(const SparseGraph& graph) {
    EdgeIndex index;
    index.first = graph.first;
    index.neighbour.resize(graph.neighbours.size());
    index.edge.assign(graph.neighbours.size(), -1);
    std::vector<std::pair<int, double>> slice;
    for (int node = 0; node < graph.nodeCount; ++node) {
        slice.clear();
        for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k)
            slice.push_back({graph.neighbours[k], graph.weights[k]});
        std::sort(slice.begin(), slice.end());
        for (std::size_t i = 0; i < slice.size(); ++i) {
            const long long k = graph.first[node] + static_cast<long long>(i);
            index.neighbour[k] = slice[i].first;
            // An edge is numbered from its lower end, whose slice comes first.
            if (slice[i].first > node) {
                // count() is the size of weight, so the number must be taken before the push.
                index.edge[k] = index.count();
                index.weight.push_back(slice[i].second);
            }
        }
    }
    // Needs a second pass: the lookup reads the lower neighbour's slice, which by now is sorted
    // and tagged for its higher neighbours.
    for (int node = 0; node < graph.nodeCount; ++node)
        for (long long k = index.first[node]; k < index.first[node + 1]; ++k)
            if (index.neighbour[k] < node) index.edge[k] = index.edgeBetween(index.neighbour[k], node);
    return index;
}

void LengthRows::add(const std::vector<int>& rowEdges, double rowExcess) {
    edges.insert(edges.end(), rowEdges.begin(), rowEdges.end());
    // The end offset is taken after the insert and doubles as the next row's start, so first stays
    // one entry longer than excess.
    first.push_back(static_cast<long long>(edges.size()));
    excess.push_back(rowExcess);
}

namespace {

// Least sums of pairwise distances of 3, 4 and 5 nodes on distinct cells,
// less the number of pairs.
constexpr double kCliqueExcess[6] = {0, 0, 0, 4 - 3, 8 - 6, 16 - 10};

// The neighbours of node above `above` that are also in `among` (ascending).
void commonNeighboursAbove(const EdgeIndex& index, int node, int above, const std::vector<int>& among,
                           std::vector<int>& common) {
    // Cleared before among is read, so the two must be different vectors.
    common.clear();
    auto k = std::upper_bound(index.neighbour.begin() + index.first[node],
                              index.neighbour.begin() + index.first[node + 1], above);
    const auto end = index.neighbour.begin() + index.first[node + 1];
    for (auto a = among.begin(); a != among.end() && k != end;) {
        if (*a < *k)
            ++a;
        else if (*k < *a)
            ++k;
        else {
            common.push_back(*a);
            ++a, ++k;
        }
    }
}

// Members are added in ascending order, so each clique is reached along one path only and needs no
// duplicate check.
struct CliqueSearch {
    const EdgeIndex& index;
    const RowCaps& caps;
    LengthRows& rows;
    long long added = 0;
    std::vector<int> members;
    std::vector<int> rowEdges;

    void addRow() {
        rowEdges.clear();
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = i + 1; j < members.size(); ++j)
                rowEdges.push_back(index.edgeBetween(members[i], members[j]));
        // Four members give 6 edges and excess 2, so their lengths must sum to at least 8.
        rows.add(rowEdges, kCliqueExcess[members.size()]);
        ++added;
    }

    // members is a clique and `among` holds its common neighbours above its
    // last member: each of them makes a clique one larger.
    void extend(const std::vector<int>& among) {
        // Local to each level, because the caller is still iterating over its own list when the
        // recursion fills the next one.
        std::vector<int> deeper;
        for (int next : among) {
            if (added >= caps.cliqueRows) return;
            members.push_back(next);
            addRow();
            if (members.size() < 5) {
                commonNeighboursAbove(index, next, next, among, deeper);
                if (!deeper.empty()) extend(deeper);
            }
            members.pop_back();
        }
    }
};

}  // namespace

// + len_uv + len_uw + len_vw >= 4, and the K4 and K5 rows over the same
// search: for each edge u < v, the common neighbours above v close triangles.
void addCliqueRows(const EdgeIndex& index, const RowCaps& caps, const BoundLimits& limits, LengthRows& rows) {
    CliqueSearch search{index, caps, rows, 0, {}, {}};
    const int nodes = static_cast<int>(index.first.size()) - 1;
    std::vector<int> above, common;
    for (int u = 0; u < nodes && search.added < caps.cliqueRows; ++u) {
        if (limits.stopRequested()) return;
        above.assign(index.neighbour.begin() + index.first[u], index.neighbour.begin() + index.first[u + 1]);
        above.erase(above.begin(), std::upper_bound(above.begin(), above.end(), u));
        for (int v : above) {
            commonNeighboursAbove(index, v, v, above, common);
            if (common.empty()) continue;
            // Restarts from the bare edge; extend pops whatever it pushes, and adds no row for the
            // pair itself.
            search.members = {u, v};
            search.extend(common);
            if (search.added >= caps.cliqueRows) return;
        }
    }
}

// + len_e1 + ... + len_ek >= k + 1   (k odd, k >= 5; one row per cycle found)
void addOddCycleRows(const EdgeIndex& index, const RowCaps& caps, const BoundLimits& limits, LengthRows& rows) {
    const int nodes = static_cast<int>(index.first.size()) - 1;
    // Closing two paths of depth d gives 2d + 1 edges: a limit of 7 allows depth 3, and so does 8.
    const int deepest = (caps.longestOddCycle - 1) / 2;
    std::vector<int> depth(static_cast<std::size_t>(nodes), -1), parent(static_cast<std::size_t>(nodes), -1);
    std::vector<int> parentEdge(static_cast<std::size_t>(nodes), -1), branch(static_cast<std::size_t>(nodes), -1);
    std::vector<int> queue, cycle;
    // The same cycle is often found from several of its nodes: keep it once.
    std::unordered_set<std::uint64_t> seen;
    long long added = 0;
    for (int root = 0; root < nodes && added < caps.oddCycleRows; ++root) {
        if (limits.stopRequested()) return;
        queue.assign(1, root);
        depth[root] = 0;
        branch[root] = root;
        int found = 0;
        long long visits = 0;
        for (std::size_t at = 0; at < queue.size() && found < caps.oddCyclesPerNode && visits < caps.visitsPerNode;
             ++at) {
            const int u = queue[at];
            for (long long k = index.first[u]; k < index.first[u + 1]; ++k) {
                ++visits;
                const int v = index.neighbour[k];
                if (depth[v] < 0) {
                    // Nodes at the depth limit are not expanded, but their edges are still
                    // scanned, since these close the longest cycles.
                    if (depth[u] == deepest) continue;
                    depth[v] = depth[u] + 1;
                    parent[v] = u;
                    parentEdge[v] = index.edge[k];
                    branch[v] = u == root ? v : branch[u];
                    queue.push_back(v);
                } else if (depth[v] == depth[u] && u < v && depth[u] >= 2 && branch[u] != branch[v]) {
                    // Disjoint tree paths from u and v up to the root, and u-v.
                    cycle.assign(1, index.edge[k]);
                    // Equal depths bring both walks to the root together; from depth 2 they
                    // collect 4 edges, 5 with the closing one.
                    for (int a = u, b = v; a != root; a = parent[a], b = parent[b]) {
                        cycle.push_back(parentEdge[a]);
                        cycle.push_back(parentEdge[b]);
                    }
                    // Sorting makes the key independent of the root and direction the cycle was
                    // found from.
                    std::sort(cycle.begin(), cycle.end());
                    std::uint64_t key = 1469598103934665603ULL;
                    for (int e : cycle) key = (key ^ static_cast<std::uint64_t>(e)) * 1099511628211ULL;
                    if (!seen.insert(key).second) continue;
                    rows.add(cycle, 1.0);
                    ++added, ++found;
                    if (found >= caps.oddCyclesPerNode || added >= caps.oddCycleRows) break;
                }
            }
        }
        // Resets only the nodes reached. The other arrays may stay stale, as they are read only
        // for nodes given a depth in the current search.
        for (int v : queue) depth[v] = -1;
    }
}

// Takes cells ring by ring around the centre. On a 3 x 3 grid four cells lie at distance 1 and
// four at 2, so entry 5 is 6 - 5 = 1 and entry 6 is 8 - 6 = 2. Entries beyond the last cell found
// stay 0.
std::vector<double> starExcess(GridShape grid, int largestDegree) {
    // Cells at each distance from the central cell, nearest first.
    const int centreRow = grid.rows / 2, centreColumn = grid.columns / 2;
    std::vector<double> excess(static_cast<std::size_t>(largestDegree) + 1, 0.0);
    double lengths = 0.0;
    int k = 0;
    for (int d = 1; k < largestDegree && d <= grid.diameter(); ++d) {
        for (int dr = -d; dr <= d && k < largestDegree; ++dr) {
            const int row = centreRow + dr;
            if (row < 0 || row >= grid.rows) continue;
            const int rest = d - std::abs(dr);
            // With no columns left to move, left and right are the same cell and count once;
            // otherwise each side counts if it is inside the grid.
            const int cells = rest == 0 ? 1 : (centreColumn - rest >= 0) + (centreColumn + rest < grid.columns);
            for (int c = 0; c < cells && k < largestDegree; ++c) {
                lengths += d;
                ++k;
                excess[k] = lengths - k;
            }
        }
    }
    return excess;
}

}  // namespace gridlp::search
