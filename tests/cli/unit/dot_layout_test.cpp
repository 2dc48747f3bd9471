// The DOT file: pen widths over the weights present, positions on a
// rectangle grid, and the nodes the user pinned marked.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "output/dot_layout.h"

namespace gridlp::cli {
namespace {

// n nodes on a rows x columns grid in row order.
struct Drawing {
    GraphInput graph;
    Layout layout;
};

Drawing rowByRow(int n, int rows, int columns) {
    Drawing d;
    d.graph.n = n;
    d.layout.rows = rows, d.layout.columns = columns;
    for (int v = 0; v < n; ++v) {
        d.graph.names.push_back("v" + std::to_string(v));
        d.layout.cells.push_back({v / columns, v % columns});
    }
    return d;
}

// The attribute list of the line that starts with `head` ("  n3 [" or
// "  n0 -- n1 [").
std::string attributesOf(const std::string& dot, const std::string& head) {
    const std::size_t at = dot.find("\n" + head);
    if (at == std::string::npos) return "";
    return dot.substr(at + 1, dot.find('\n', at + 1) - at - 1);
}

TEST(DotLayout, PenWidthsRunOverTheWeightsPresent) {
    const struct {
        const char* name;
        std::vector<double> weights;  // of v0-v1, v1-v2, v2-v3
        std::vector<std::string> widths;
    } cases[] = {
        {"all equal", {7, 7, 7}, {"1", "1", "1"}},
        {"a range", {1, 2, 5}, {"1", "2", "5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d = rowByRow(4, 2, 2);
        for (int k = 0; k < 3; ++k) d.graph.edges.push_back({k, k + 1, c.weights[static_cast<std::size_t>(k)]});
        const std::string dot = layoutDot(d.layout, d.graph, 0.0);
        for (int k = 0; k < 3; ++k) {
            const std::string line = attributesOf(dot, "  n" + std::to_string(k) + " -- n" + std::to_string(k + 1) + " [");
            EXPECT_NE(line.find("penwidth=" + c.widths[static_cast<std::size_t>(k)] + ","), std::string::npos) << line;
        }
    }
}

TEST(DotLayout, PlacesNodesOnARectangleAndMarksThePinnedOnes) {
    // Two rows of five: DOT's y grows upwards, so row 0 is at y = 96.
    Drawing d = rowByRow(10, 2, 5);
    d.graph.edges = {{0, 9, 1.0}};
    d.layout.pinned.assign(10, 0);
    d.layout.pinned[7] = 1;
    const std::string dot = layoutDot(d.layout, d.graph, 0.0);
    const std::regex pos("pos=\"(-?\\d+),(-?\\d+)!\"");
    for (int v = 0; v < 10; ++v) {
        const std::string line = attributesOf(dot, "  n" + std::to_string(v) + " [");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(line, found, pos)) << line;
        EXPECT_EQ(std::stoi(found[1]), (v % 5) * kDotCell) << line;
        EXPECT_EQ(std::stoi(found[2]), (1 - v / 5) * kDotCell) << line;
        EXPECT_EQ(line.find("penwidth=") != std::string::npos, v == 7) << line;
    }
    EXPECT_NE(attributesOf(dot, "  graph [").find("1 pinned"), std::string::npos) << dot;
}

}  // namespace
}  // namespace gridlp::cli
