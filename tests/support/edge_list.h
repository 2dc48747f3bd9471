// A graph as the edge arrays the library's edge calls take, built up edge by
// edge in tests.
#pragma once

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

}  // namespace gridlp::testing
