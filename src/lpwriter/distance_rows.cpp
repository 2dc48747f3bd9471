#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lpwriter/model_steps.h"

namespace gridlp {

namespace {

// Signs of the four terms of a cell (row of i, row of j, column of i, column
// of j) in each pass; the passes state d >= +-(dR + dC) and d >= +-(dR - dC).
constexpr std::string_view kPassSigns[4][4] = {
    {"+ ", "- ", "+ ", "- "},
    {"+ ", "- ", "- ", "+ "},
    {"- ", "+ ", "- ", "+ "},
    {"- ", "+ ", "+ ", "- "},
};

// The text of one distance row, kept from one pair to the next. Within a
// pass and for one i, the rows of j and j + 1 differ only in the digits of
// j; while j keeps its number of digits the row is patched at the places j
// stands instead of being formatted afresh, which turns the writer's work
// per row from some 4 * side^2 numbers into a copy of the finished line.
class DistanceRow {
public:
    explicit DistanceRow(int side) : side_(side) {
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                std::string suffix = "_";
                appendDecimal(suffix, r);
                suffix += '_';
                appendDecimal(suffix, c);
                suffix += ' ';
                cellSuffix_.push_back(std::move(suffix));
            }
    }

    // The row of pass `signs` for the pair (i, j), without its line break.
    std::string_view text(const std::string_view (&signs)[4], int i, int j) {
        char digits[kIntTextRoom];
        const std::size_t length = static_cast<std::size_t>(decimalText(digits, j) - digits);
        if (&signs != signs_ || i != i_ || length != jLength_) {
            build(signs, i, j);
        } else {
            patchJ(digits, length);
        }
        return text_;
    }

private:
    // + d_i_j + r x_i_r_c - r x_j_r_c + c x_i_r_c - c x_j_r_c ... >= 0
    void build(const std::string_view (&signs)[4], int i, int j) {
        signs_ = &signs;
        i_ = i;
        std::string nodeI;
        appendDecimal(nodeI, i);
        std::string nodeJ;
        appendDecimal(nodeJ, j);
        jLength_ = nodeJ.size();
        text_.clear();
        jPlaces_.clear();
        const auto addJ = [&] {
            jPlaces_.push_back(text_.size());
            text_ += nodeJ;
        };
        text_ += "+ d_";
        text_ += nodeI;
        text_ += '_';
        addJ();
        text_ += ' ';
        std::size_t cell = 0;
        for (int r = 0; r < side_; ++r) {
            for (int c = 0; c < side_; ++c, ++cell) {
                const std::string& suffix = cellSuffix_[cell];
                text_ += signs[0], appendDecimal(text_, r), text_ += "x_", text_ += nodeI, text_ += suffix;
                text_ += signs[1], appendDecimal(text_, r), text_ += "x_", addJ(), text_ += suffix;
                text_ += signs[2], appendDecimal(text_, c), text_ += "x_", text_ += nodeI, text_ += suffix;
                text_ += signs[3], appendDecimal(text_, c), text_ += "x_", addJ(), text_ += suffix;
            }
        }
        text_ += ">= 0";
    }

    void patchJ(const char* digits, std::size_t length) {
        char* row = text_.data();
        // A copy of constant size compiles to a store or two.
        switch (length) {
        case 1:
            for (std::size_t place : jPlaces_) row[place] = digits[0];
            break;
        case 2:
            for (std::size_t place : jPlaces_) std::memcpy(row + place, digits, 2);
            break;
        case 3:
            for (std::size_t place : jPlaces_) std::memcpy(row + place, digits, 3);
            break;
        default:
            for (std::size_t place : jPlaces_) std::memcpy(row + place, digits, length);
        }
    }

    int side_;
    std::vector<std::string> cellSuffix_;  // "_r_c " of every cell, row-major
    const std::string_view (*signs_)[4] = nullptr;
    int i_ = -1;
    std::size_t jLength_ = 0;
    std::string text_;
    std::vector<std::size_t> jPlaces_;  // where the digits of j start
};

}  // namespace

// + d_i_j + 0x_i_0_0 - 0x_j_0_0 + 0x_i_0_0 - 0x_j_0_0 ... >= 0
void writeDistanceRows(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    if (n < 2) return;
    DistanceRow row(graph.gridSide);
    for (const auto& signs : kPassSigns) {
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                out.text(row.text(signs, i, j));
                out.endLine();
            }
        }
    }
}

}  // namespace gridlp
