#include "search/automorphism_orbits.h"

#include <cstddef>

namespace gridlp::search {

namespace {

// Steps (tried assignments) of one search for an automorphism: on rigid
// graphs a wrong image fails within a few steps, and a symmetric graph's
// search finds one quickly; the budget only bounds the rare hard case.
constexpr long long kStepsPerSearch = 20000;

class AutomorphismSearch {
public:
    AutomorphismSearch(const SparseGraph& graph, const std::vector<int>& order)
        : n_(graph.nodeCount), order_(order), weight_(static_cast<std::size_t>(n_) * n_, 0.0),
          degree_(static_cast<std::size_t>(n_), 0.0), image_(static_cast<std::size_t>(n_), -1),
          taken_(static_cast<std::size_t>(n_), 0) {
        for (int a = 0; a < n_; ++a)
            for (long long k = graph.first[a]; k < graph.first[a + 1]; ++k) {
                weight_[static_cast<std::size_t>(a) * n_ + graph.neighbours[k]] = graph.weights[k];
                degree_[a] += graph.weights[k];
            }
    }

    // True when an automorphism maps order[i] to itself for i < k and
    // order[k] to u, found within the budget.
    bool exists(int k, int u) {
        image_.assign(static_cast<std::size_t>(n_), -1);
        taken_.assign(static_cast<std::size_t>(n_), 0);
        for (int i = 0; i < k; ++i) image_[order_[i]] = order_[i], taken_[order_[i]] = 1;
        steps_ = 0;
        if (!fits(order_[k], u)) return false;
        image_[order_[k]] = u, taken_[u] = 1;
        return extend(k + 1);
    }

private:
    const int n_;
    const std::vector<int>& order_;
    std::vector<double> weight_, degree_;
    std::vector<int> image_;
    std::vector<char> taken_;
    long long steps_ = 0;

    double weight(int a, int b) const { return weight_[static_cast<std::size_t>(a) * n_ + b]; }

    // Mapping a to b keeps the weights to every node mapped so far.
    bool fits(int a, int b) const {
        if (degree_[a] != degree_[b]) return false;
        for (int v = 0; v < n_; ++v)
            if (image_[v] >= 0 && weight(a, v) != weight(b, image_[v])) return false;
        return true;
    }

    bool extend(int at) {
        if (at == n_) return true;
        const int a = order_[at];
        for (int b = 0; b < n_; ++b) {
            if (taken_[b] || ++steps_ > kStepsPerSearch || !fits(a, b)) continue;
            image_[a] = b, taken_[b] = 1;
            if (extend(at + 1)) return true;
            image_[a] = -1, taken_[b] = 0;
            if (steps_ > kStepsPerSearch) return false;
        }
        return false;
    }
};

}  // namespace

std::vector<std::vector<int>> stabiliserImages(const SparseGraph& graph, const std::vector<int>& order,
                                               const BoundLimits& limits) {
    const int n = graph.nodeCount;
    std::vector<std::vector<int>> images(static_cast<std::size_t>(n));
    AutomorphismSearch search(graph, order);
    for (int k = 0; k < n && !limits.stopRequested(); ++k)
        for (int later = k + 1; later < n; ++later)
            if (search.exists(k, order[later])) images[k].push_back(order[later]);
    return images;
}

}  // namespace gridlp::search
