#include "symmetry/twin_classes.h"

#include <algorithm>

namespace gridlp {

namespace {

// Entry of the unordered pair {a, b} as the objective reads it (upper triangle).
double pairWeight(const Graph& graph, int a, int b) { return graph.weight(std::min(a, b), std::max(a, b)); }

}  // namespace

bool areTwins(const Graph& graph, int i, int j) {
    if (graph.degree[i] != graph.degree[j]) return false;
    // Walk both lists together, passing over j in the list of i and over i in
    // the list of j: the same answer as comparing the two lists with the pair
    // itself taken out, without building those lists.
    const std::list<int>& ofI = graph.neighbours[i];
    const std::list<int>& ofJ = graph.neighbours[j];
    auto atI = ofI.begin();
    auto atJ = ofJ.begin();
    for (;;) {
        while (atI != ofI.end() && *atI == j) ++atI;
        while (atJ != ofJ.end() && *atJ == i) ++atJ;
        if (atI == ofI.end()) return true;
        if (atJ == ofJ.end() || *atI != *atJ) return false;
        // A pair that is not an edge has the entry 0.0, so only the common
        // neighbours can differ in weight. NaN never compares equal and keeps
        // the two apart.
        const int k = *atI;
        if (!(pairWeight(graph, i, k) == pairWeight(graph, j, k))) return false;
        ++atI;
        ++atJ;
    }
}

TwinChains findTwinChains(const Graph& graph) {
    const int total = graph.totalNodes;
    TwinChains chains{std::vector<int>(static_cast<std::size_t>(total), -1),
                      std::vector<bool>(static_cast<std::size_t>(total), false)};
    // Twins form classes, so a node only needs testing against the smallest
    // member of each class that is already open.
    std::vector<bool> placed(static_cast<std::size_t>(total), false);
    // A pinned node keeps its cell, so it trades with no twin and is left
    // out of every chain; its twins stay interchangeable among themselves.
    for (int first = 0; first < total; ++first) {
        if (placed[first] || graph.isPinned(first)) continue;
        placed[first] = true;
        int last = first;
        for (int j = first + 1; j < total; ++j) {
            if (placed[j] || graph.isPinned(j) || !areTwins(graph, first, j)) continue;
            placed[j] = true;
            chains.next[last] = j;
            chains.hasTwin[last] = true;
            chains.hasTwin[j] = true;
            last = j;
        }
    }
    return chains;
}

}  // namespace gridlp
