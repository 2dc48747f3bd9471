#include "search/multilevel_coarsening.h"

#include <algorithm>
#include <numeric>

#include "search/random_source.h"

namespace gridlp::search {

namespace {

// A matching that keeps more than this share of the nodes has run out of
// pairs (stars, isolated nodes under the size cap): coarsening stops there.
constexpr double kLeastShrink = 0.9;

std::vector<int> shuffledNodes(int nodeCount, std::uint64_t seed) {
    std::vector<int> order(static_cast<std::size_t>(nodeCount));
    std::iota(order.begin(), order.end(), 0);
    RandomSource random(seed);
    for (int k = nodeCount - 1; k > 0; --k) std::swap(order[k], order[random.below(k + 1)]);
    return order;
}

// The coarse graph of a matching: every coarse node's edges in one pass over
// its members' edges, duplicates merged through slotOf (the position of a
// coarse neighbour in the row being built, -1 when not in it).
SparseGraph contractedGraph(const SparseGraph& fine, const std::vector<int>& parentOf,
                            const std::vector<int>& firstMember, const std::vector<int>& secondMember) {
    const int coarseCount = static_cast<int>(firstMember.size());
    SparseGraph coarse;
    coarse.nodeCount = coarseCount;
    coarse.first.assign(static_cast<std::size_t>(coarseCount) + 1, 0);
    coarse.neighbours.reserve(fine.neighbours.size());
    coarse.weights.reserve(fine.weights.size());
    std::vector<long long> slotOf(static_cast<std::size_t>(coarseCount), -1);
    for (int node = 0; node < coarseCount; ++node) {
        const long long rowStart = static_cast<long long>(coarse.neighbours.size());
        for (const int member : {firstMember[node], secondMember[node]}) {
            if (member < 0) continue;
            for (long long k = fine.first[member]; k < fine.first[member + 1]; ++k) {
                const int other = parentOf[fine.neighbours[k]];
                if (other == node) continue;
                if (slotOf[other] < rowStart) {
                    slotOf[other] = static_cast<long long>(coarse.neighbours.size());
                    coarse.neighbours.push_back(other);
                    coarse.weights.push_back(fine.weights[k]);
                } else {
                    coarse.weights[slotOf[other]] += fine.weights[k];
                }
            }
        }
        coarse.first[node + 1] = static_cast<long long>(coarse.neighbours.size());
    }
    coarse.edgeCount = static_cast<long long>(coarse.neighbours.size()) / 2;
    double total = 0.0;
    for (const double weight : coarse.weights) total += weight;
    coarse.totalWeight = total / 2.0;
    return coarse;
}

}  // namespace

CoarseLevel matchHeavyEdges(const SparseGraph& fine, const std::vector<int>& sizeOf, int maxSize,
                            std::uint64_t seed) {
    const int nodeCount = fine.nodeCount;
    std::vector<int> mateOf(static_cast<std::size_t>(nodeCount), -1);
    int waitingIsolated = -1;
    for (const int node : shuffledNodes(nodeCount, seed)) {
        if (mateOf[node] >= 0) continue;
        if (fine.degree(node) == 0) {
            if (waitingIsolated < 0) {
                waitingIsolated = node;
            } else if (sizeOf[node] + sizeOf[waitingIsolated] <= maxSize) {
                mateOf[node] = waitingIsolated;
                mateOf[waitingIsolated] = node;
                waitingIsolated = -1;
            }
            continue;
        }
        int best = -1;
        double bestRating = 0.0;
        for (long long k = fine.first[node]; k < fine.first[node + 1]; ++k) {
            const int other = fine.neighbours[k];
            if (mateOf[other] >= 0 || sizeOf[node] + sizeOf[other] > maxSize) continue;
            const double rating = fine.weights[k] / (static_cast<double>(sizeOf[node]) * sizeOf[other]);
            // Ties go to the lower index, so that the matching depends on
            // the seed only.
            if (rating > bestRating || (rating == bestRating && best >= 0 && other < best)) {
                best = other;
                bestRating = rating;
            }
        }
        if (best >= 0) {
            mateOf[node] = best;
            mateOf[best] = node;
        }
    }

    CoarseLevel level;
    level.parentOf.assign(static_cast<std::size_t>(nodeCount), -1);
    std::vector<int> firstMember, secondMember;
    firstMember.reserve(static_cast<std::size_t>(nodeCount));
    secondMember.reserve(static_cast<std::size_t>(nodeCount));
    // Coarse nodes are numbered in the order of their first member, so that
    // the numbering keeps the fine graph's locality.
    for (int node = 0; node < nodeCount; ++node) {
        if (level.parentOf[node] >= 0) continue;
        const int coarse = static_cast<int>(firstMember.size());
        level.parentOf[node] = coarse;
        firstMember.push_back(node);
        secondMember.push_back(mateOf[node]);
        int size = sizeOf[node];
        if (mateOf[node] >= 0) {
            level.parentOf[mateOf[node]] = coarse;
            size += sizeOf[mateOf[node]];
        }
        level.sizeOf.push_back(size);
    }
    level.graph = contractedGraph(fine, level.parentOf, firstMember, secondMember);
    return level;
}

std::vector<CoarseLevel> coarsenGraph(const SparseGraph& graph, int leastNodes, std::uint64_t seed,
                                      const StageLimits& limits) {
    std::vector<CoarseLevel> levels;
    std::vector<int> sizes(static_cast<std::size_t>(graph.nodeCount), 1);
    const SparseGraph* current = &graph;
    const std::vector<int>* currentSizes = &sizes;
    for (int depth = 0; current->nodeCount > leastNodes; ++depth) {
        if (limits.stopRequested()) break;
        // Twice the mean size of the next level: a node that grew faster than
        // its neighbours waits for them.
        const double meanSize = static_cast<double>(graph.nodeCount) / current->nodeCount;
        const int maxSize = std::max(2, static_cast<int>(2.0 * meanSize * 1.5));
        CoarseLevel level = matchHeavyEdges(*current, *currentSizes, maxSize, seed + 0x9e37ULL * (depth + 1));
        if (level.graph.nodeCount > kLeastShrink * current->nodeCount) break;
        levels.push_back(std::move(level));
        current = &levels.back().graph;
        currentSizes = &levels.back().sizeOf;
    }
    return levels;
}

}  // namespace gridlp::search
