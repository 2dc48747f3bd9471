// Tests on lists of node numbers, as the neighbourhood trees keep them.
#pragma once

#include <list>

namespace gridlp {

// True when value occurs in nodes.
inline bool listContains(const std::list<int>& nodes, int value) {
    for (int node : nodes)
        if (node == value) return true;
    return false;
}

// True when both lists have the same length and every entry of first occurs
// in second. A containment test, not a comparison of multisets: {1, 1, 2}
// and {1, 2, 2} pass.
inline bool sameLengthAndContained(const std::list<int>& first, const std::list<int>& second) {
    if (first.size() != second.size()) return false;
    for (int node : first)
        if (!listContains(second, node)) return false;
    return true;
}

}  // namespace gridlp
