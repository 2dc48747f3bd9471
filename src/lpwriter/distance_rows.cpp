#include <algorithm>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"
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

}  // namespace

// + d_i_j + 0x_i_0_0 - 0x_j_0_0 + 0x_i_0_0 - 0x_j_0_0 ... >= 0
void writeDistanceRows(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    const int side = graph.gridSide;
    // "_r_c " of every cell and "x_v" of every real node, made once: a row
    // repeats them 4 * side^2 times.
    std::vector<std::string> cellSuffix;
    cellSuffix.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            cellSuffix.push_back("_" + intToString(r) + "_" + intToString(c) + " ");
    std::vector<std::string> indexText;
    indexText.reserve(static_cast<std::size_t>(std::max(n, side)));
    for (int v = 0; v < std::max(n, side); ++v) indexText.push_back(intToString(v));

    for (const auto& signs : kPassSigns) {
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                out.text("+ d_").text(indexText[static_cast<std::size_t>(i)]).character('_')
                    .text(indexText[static_cast<std::size_t>(j)]).character(' ');
                const std::string& nodeI = indexText[static_cast<std::size_t>(i)];
                const std::string& nodeJ = indexText[static_cast<std::size_t>(j)];
                std::size_t cell = 0;
                for (int r = 0; r < side; ++r) {
                    const std::string& rowText = indexText[static_cast<std::size_t>(r)];
                    for (int c = 0; c < side; ++c, ++cell) {
                        const std::string& columnText = indexText[static_cast<std::size_t>(c)];
                        const std::string& suffix = cellSuffix[cell];
                        out.text(signs[0]).text(rowText).text("x_").text(nodeI).text(suffix);
                        out.text(signs[1]).text(rowText).text("x_").text(nodeJ).text(suffix);
                        out.text(signs[2]).text(columnText).text("x_").text(nodeI).text(suffix);
                        out.text(signs[3]).text(columnText).text("x_").text(nodeJ).text(suffix);
                    }
                }
                out.text(">= 0");
                out.endLine();
            }
        }
    }
}

}  // namespace gridlp
