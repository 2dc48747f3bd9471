#include "search/edge_length_packing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gridlp::search {

namespace {

// A node's edges by some key, ascending, with their prefix sums.
struct SortedStar {
    std::vector<std::pair<double, int>> keyed;  // (key, edge)
    void fill(const EdgeIndex& index, int node, const std::vector<double>& key) {
        keyed.clear();
        for (long long k = index.first[node]; k < index.first[node + 1]; ++k)
            keyed.push_back({key[index.edge[k]], index.edge[k]});
        std::sort(keyed.begin(), keyed.end());
    }
};

struct Prices {
    const EdgeIndex& index;
    double epsilon;
    std::vector<double> price;  // per unit of weight
    double total = 0.0;         // sum of weight x price: the phases end at 1
    Packing packing;

    // Adds to y of the row over these edges as much as its lightest edge holds.
    template <typename Edges>
    void route(const Edges& edges, double excess) {
        double amount = std::numeric_limits<double>::infinity();
        for (int e : edges) amount = std::min(amount, index.weight[e]);
        packing.worth += excess * amount;
        for (int e : edges) {
            packing.load[e] += amount;
            const double before = price[e];
            price[e] *= 1.0 + epsilon * amount / index.weight[e];
            total += index.weight[e] * (price[e] - before);
        }
    }
};

double rowPrice(const LengthRows& rows, int r, const std::vector<double>& price) {
    double sum = 0.0;
    for (long long k = rows.first[r]; k < rows.first[r + 1]; ++k) sum += price[rows.edges[k]];
    return sum / rows.excess[r];
}

// The star row of the node with the least price per unit of excess: for k
// edges the cheapest k, over every k with an excess.
struct StarChoice {
    double price = std::numeric_limits<double>::infinity();
    int size = 0;
};
StarChoice cheapestStar(const StarRows& stars, const SortedStar& sorted) {
    StarChoice best;
    double sum = 0.0;
    for (std::size_t k = 1; k <= sorted.keyed.size(); ++k) {
        sum += sorted.keyed[k - 1].first;
        if (stars.excess[k] > 0 && sum / stars.excess[k] < best.price) best = {sum / stars.excess[k], static_cast<int>(k)};
    }
    return best;
}

struct FirstEdges {
    const SortedStar& sorted;
    int size;
    struct Iterator {
        const std::pair<double, int>* at;
        int operator*() const { return at->second; }
        Iterator& operator++() { return ++at, *this; }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {sorted.keyed.data()}; }
    Iterator end() const { return {sorted.keyed.data() + size}; }
};

struct RowEdges {
    const LengthRows& rows;
    int r;
    const int* begin() const { return rows.edges.data() + rows.first[r]; }
    const int* end() const { return rows.edges.data() + rows.first[r + 1]; }
};

}  // namespace

Packing packRows(const EdgeIndex& index, const LengthRows& rows, const StarRows& stars, double epsilon,
                 const BoundLimits& limits) {
    const int edges = index.count();
    Prices prices{index, epsilon, std::vector<double>(static_cast<std::size_t>(edges)), 0.0, {}};
    prices.packing.load.assign(static_cast<std::size_t>(edges), 0.0);
    // The usual start: prices delta / weight with delta = (1 + eps) ((1 + eps) m)^(-1/eps),
    // so that the phases end after about log(m) / eps^2 steps per edge.
    const double delta = (1.0 + epsilon) * std::pow((1.0 + epsilon) * edges, -1.0 / epsilon);
    for (int e = 0; e < edges; ++e) prices.price[e] = delta / index.weight[e];
    prices.total = delta * edges;

    SortedStar sorted;
    double least = std::numeric_limits<double>::infinity();
    for (int r = 0; r < rows.count(); ++r) least = std::min(least, rowPrice(rows, r, prices.price));
    for (int node : stars.centres) {
        sorted.fill(index, node, prices.price);
        least = std::min(least, cheapestStar(stars, sorted).price);
    }
    if (!std::isfinite(least)) return prices.packing;

    for (double threshold = least * (1.0 + epsilon); prices.total < 1.0; threshold *= 1.0 + epsilon) {
        if (limits.stopRequested()) break;
        for (int r = 0; r < rows.count() && prices.total < 1.0; ++r)
            while (prices.total < 1.0 && rowPrice(rows, r, prices.price) < threshold)
                prices.route(RowEdges{rows, r}, rows.excess[r]);
        for (int node : stars.centres) {
            while (prices.total < 1.0) {
                sorted.fill(index, node, prices.price);
                const StarChoice choice = cheapestStar(stars, sorted);
                if (choice.price >= threshold) break;
                prices.route(FirstEdges{sorted, choice.size}, stars.excess[choice.size]);
            }
        }
    }
    return prices.packing;
}

namespace {

// Adds star rows while their edges have free weight: a star takes the k
// edges with the most free weight, as much as the k-th of them has, for the
// k worth most; each step empties an edge. With share 1/2 an edge gives
// each end at most half its weight, as the plain star bound splits it.
void fillStars(const EdgeIndex& index, const StarRows& stars, double share, std::vector<double>& free,
               double& worth) {
    SortedStar sorted;
    std::vector<double> available(free.size());
    for (int node : stars.centres) {
        for (int step = 0; step <= index.degreeOf(node); ++step) {
            for (long long k = index.first[node]; k < index.first[node + 1]; ++k) {
                const int e = index.edge[k];
                available[e] = -std::min(free[e], share * index.weight[e]);
            }
            sorted.fill(index, node, available);
            double bestGain = 0.0;
            int bestSize = 0;
            for (std::size_t k = 1; k <= sorted.keyed.size(); ++k) {
                const double gain = stars.excess[k] * -sorted.keyed[k - 1].first;
                if (gain > bestGain) bestGain = gain, bestSize = static_cast<int>(k);
            }
            if (bestSize == 0) break;
            const double amount = -sorted.keyed[static_cast<std::size_t>(bestSize) - 1].first;
            worth += bestGain;
            for (int e : FirstEdges{sorted, bestSize}) free[e] = std::max(0.0, free[e] - amount);
        }
    }
}

}  // namespace

void makeFeasible(const EdgeIndex& index, const LengthRows& rows, const StarRows& stars, Packing& packing) {
    const int edges = index.count();
    double over = 0.0;
    for (int e = 0; e < edges; ++e) over = std::max(over, packing.load[e] / index.weight[e]);
    // A hair more than the largest overload, so that rounding in the
    // division leaves no load above its weight.
    if (over > 1.0) {
        const double scale = over * (1.0 + 1e-12);
        for (double& load : packing.load) load /= scale;
        packing.worth /= scale;
    }
    std::vector<double> free(static_cast<std::size_t>(edges));
    for (int e = 0; e < edges; ++e) free[e] = std::max(0.0, index.weight[e] - packing.load[e]);

    fillStars(index, stars, 0.5, free, packing.worth);

    // Rows with the most excess per edge first: they use the free weight best.
    std::vector<int> order(static_cast<std::size_t>(rows.count()));
    for (int r = 0; r < rows.count(); ++r) order[r] = r;
    auto excessPerEdge = [&](int r) { return rows.excess[r] / static_cast<double>(rows.first[r + 1] - rows.first[r]); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return excessPerEdge(a) > excessPerEdge(b); });
    for (int r : order) {
        double amount = std::numeric_limits<double>::infinity();
        for (int e : RowEdges{rows, r}) amount = std::min(amount, free[e]);
        if (!(amount > 0.0)) continue;
        packing.worth += rows.excess[r] * amount;
        for (int e : RowEdges{rows, r}) free[e] = std::max(0.0, free[e] - amount);
    }

    fillStars(index, stars, 1.0, free, packing.worth);
    for (int e = 0; e < edges; ++e) packing.load[e] = index.weight[e] - free[e];
}

}  // namespace gridlp::search
