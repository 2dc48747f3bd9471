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
// pass, consecutive rows differ only in the digits of i and j; while both
// keep their number of digits the row is patched at the places they stand
// instead of being formatted afresh, which turns the writer's work per row
// from some 4 * cells numbers into a copy of the finished line.
class DistanceRow {
public:
    explicit DistanceRow(GridShape shape) : shape_(shape) {
        for (int r = 0; r < shape.rows; ++r)
            for (int c = 0; c < shape.columns; ++c) {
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
        Digits nodeI(i);
        Digits nodeJ(j);
        if (&signs != signs_ || nodeI.length != iLength_ || nodeJ.length != jLength_) {
            build(signs, nodeI, nodeJ);
        } else {
            if (i != i_) patch(iPlaces_, nodeI);
            patch(jPlaces_, nodeJ);
        }
        i_ = i;
        return text_;
    }

private:
    struct Digits {
        explicit Digits(int value)
            : length(static_cast<std::size_t>(decimalText(text, value) - text)) {}
        char text[kIntTextRoom];
        std::size_t length;
        std::string_view view() const { return {text, length}; }
    };

    // + d_i_j + r x_i_r_c - r x_j_r_c + c x_i_r_c - c x_j_r_c ... >= 0
    void build(const std::string_view (&signs)[4], const Digits& nodeI, const Digits& nodeJ) {
        signs_ = &signs;
        iLength_ = nodeI.length;
        jLength_ = nodeJ.length;
        text_.clear();
        iPlaces_.clear();
        jPlaces_.clear();
        const auto add = [&](std::vector<std::size_t>& places, const Digits& node) {
            places.push_back(text_.size());
            text_ += node.view();
        };
        text_ += "+ d_";
        add(iPlaces_, nodeI);
        text_ += '_';
        add(jPlaces_, nodeJ);
        text_ += ' ';
        std::size_t cell = 0;
        for (int r = 0; r < shape_.rows; ++r) {
            for (int c = 0; c < shape_.columns; ++c, ++cell) {
                const std::string& suffix = cellSuffix_[cell];
                text_ += signs[0], appendDecimal(text_, r), text_ += "x_", add(iPlaces_, nodeI), text_ += suffix;
                text_ += signs[1], appendDecimal(text_, r), text_ += "x_", add(jPlaces_, nodeJ), text_ += suffix;
                text_ += signs[2], appendDecimal(text_, c), text_ += "x_", add(iPlaces_, nodeI), text_ += suffix;
                text_ += signs[3], appendDecimal(text_, c), text_ += "x_", add(jPlaces_, nodeJ), text_ += suffix;
            }
        }
        text_ += ">= 0";
    }

    void patch(const std::vector<std::size_t>& places, const Digits& node) {
        char* row = text_.data();
        const char* digits = node.text;
        // A copy of constant size compiles to a store or two.
        switch (node.length) {
        case 1:
            for (std::size_t place : places) row[place] = digits[0];
            break;
        case 2:
            for (std::size_t place : places) std::memcpy(row + place, digits, 2);
            break;
        case 3:
            for (std::size_t place : places) std::memcpy(row + place, digits, 3);
            break;
        default:
            for (std::size_t place : places) std::memcpy(row + place, digits, node.length);
        }
    }

    GridShape shape_;
    std::vector<std::string> cellSuffix_;  // "_r_c " of every cell, row-major
    const std::string_view (*signs_)[4] = nullptr;
    int i_ = -1;
    std::size_t iLength_ = 0;
    std::size_t jLength_ = 0;
    std::string text_;
    std::vector<std::size_t> iPlaces_;  // where the digits of i start
    std::vector<std::size_t> jPlaces_;  // where the digits of j start
};

}  // namespace

// + d_i_j + 0x_i_0_0 - 0x_j_0_0 + 0x_i_0_0 - 0x_j_0_0 ... >= 0
void writeDistanceRows(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    if (n < 2) return;
    DistanceRow row(graph.shape);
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
