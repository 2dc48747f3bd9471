// A graph as the edge arrays the library's edge calls take, built up edge by
// edge in tests.
#pragma once

#include <cstdlib>
#include <vector>

namespace gridlp::testing {

struct EdgeList {
    int nodes = 0;
    std::vector<int> from, to;
    std::vector<double> weight;

    void add(int a, int b, double w) {
        from.push_back(a);
        to.push_back(b);
        weight.push_back(w);
    }
    long long count() const { return static_cast<long long>(from.size()); }
};

// The cost of a layout (the cell of every node, numbered row * columns +
// column), counted here apart from the library's own sums.
inline double layoutCostOf(const EdgeList& edges, int columns, const std::vector<int>& cells) {
    double cost = 0.0;
    for (std::size_t k = 0; k < edges.from.size(); ++k) {
        const int a = cells[edges.from[k]], b = cells[edges.to[k]];
        cost += edges.weight[k] * (std::abs(a / columns - b / columns) + std::abs(a % columns - b % columns));
    }
    return cost;
}

}  // namespace gridlp::testing
