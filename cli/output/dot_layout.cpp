#include "output/dot_layout.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"

namespace gridlp::cli {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') out += '\\';
        if (ch == '\n') {
            out += "\\n";
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

}  // namespace

std::string layoutDot(const Layout& layout, const GraphInput& graph, double cost) {
    const int side = layout.gridSide;
    const auto edges = modelEdges(graph);
    double heaviest = 0.0;
    for (const Edge& edge : edges)
        if (std::isfinite(edge.weight)) heaviest = std::max(heaviest, edge.weight);

    std::string dot = "graph layout {\n";
    dot += "  graph [label=" + quoted("cost " + numberText(cost)) + ", labelloc=b, splines=line];\n";
    dot += "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffe9a8\"];\n";
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        const Cell& cell = layout.cells[v];
        dot += "  n" + std::to_string(v) + " [label=" + quoted(graph.names[v]) + ", pos=\"" +
               std::to_string(cell.column * kDotCell) + "," + std::to_string((side - 1 - cell.row) * kDotCell) +
               "!\"];\n";
    }
    for (const Edge& edge : edges) {
        const double share = heaviest > 0 && std::isfinite(edge.weight) ? edge.weight / heaviest : 1.0;
        dot += "  n" + std::to_string(edge.from) + " -- n" + std::to_string(edge.to) + " [penwidth=" +
               numberText(std::round((1.0 + 4.0 * share) * 100) / 100) + ", tooltip=" +
               quoted("weight " + numberText(edge.weight)) + "];\n";
    }
    dot += "}\n";
    return dot;
}

}  // namespace gridlp::cli
