// The two kinds of variable of the model, as terms of a row: the text that
// stands before the name (a sign, with or without a blank, or nothing), then
// the name. Every row writes its variables through these, to the line writer
// or to a RowText. The text before is a template argument, so that it and the
// start of the name go out as one piece of known size: the rows of the cut
// families are mostly these terms.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace gridlp {

// A text known at compile time, as a template argument ("+ ", "").
template <std::size_t N>
struct TermText {
    char chars[N] = {};
    constexpr TermText(const char (&text)[N]) { std::copy_n(text, N, chars); }
    static constexpr std::size_t length = N - 1;
};

// before, then name, as one piece.
template <TermText before, TermText name>
inline constexpr auto kJoinedText = [] {
    std::array<char, before.length + name.length> joined{};
    std::copy_n(before.chars, before.length, joined.begin());
    std::copy_n(name.chars, name.length, joined.begin() + before.length);
    return joined;
}();

template <TermText before, TermText name>
constexpr std::string_view joinedText() {
    return {kJoinedText<before, name>.data(), kJoinedText<before, name>.size()};
}

// <before>d_i_j: the grid distance of nodes i < j.
template <TermText before, typename Out>
Out& distanceTerm(Out& out, int i, int j) {
    return out.text(joinedText<before, "d_">()).number(i).character('_').number(j);
}

// <before>d_a_b for the pair {a, b} in either order: the smaller node first.
template <TermText before, typename Out>
Out& pairDistanceTerm(Out& out, int a, int b) {
    return distanceTerm<before>(out, std::min(a, b), std::max(a, b));
}

// <before>x_v_r_c: node v on grid row r, column c.
template <TermText before, typename Out>
Out& placementTerm(Out& out, int v, int r, int c) {
    return out.text(joinedText<before, "x_">()).number(v).character('_').number(r).character('_').number(c);
}

}  // namespace gridlp
