// The two kinds of variable of the model, as terms of a row: whatever stands
// before the name (a sign, with or without a blank, or a coefficient), then
// the name. Every row writes its variables through these, to the line writer
// or to a RowText.
#pragma once

#include <algorithm>
#include <string_view>

namespace gridlp {

// <before>d_i_j: the grid distance of nodes i < j.
template <typename Out>
Out& distanceTerm(Out& out, std::string_view before, int i, int j) {
    return out.text(before).text("d_").number(i).character('_').number(j);
}

// <before>d_a_b for the pair {a, b} in either order: the smaller node first.
template <typename Out>
Out& pairDistanceTerm(Out& out, std::string_view before, int a, int b) {
    return distanceTerm(out, before, std::min(a, b), std::max(a, b));
}

// <before>x_v_r_c: node v on grid row r, column c.
template <typename Out>
Out& placementTerm(Out& out, std::string_view before, int v, int r, int c) {
    return out.text(before).text("x_").number(v).character('_').number(r).character('_').number(c);
}

}  // namespace gridlp
