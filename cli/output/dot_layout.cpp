/*
 * Writes a solved layout as DOT text: a graph label with the cost, then one statement per node
 * with its fixed position, then one per edge with a pen width scaled by weight. Nodes are
 * identified by their index, so user text appears only inside quoted labels and needs no other
 * treatment than quoted gives it.
 */
#include "output/dot_layout.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "common/signals.h"
#include "output/edge_widths.h"
#include "output/layout_text.h"

namespace gridlp::cli {

namespace {

// A DOT quoted string: '"' and '\\' escaped, a newline as Graphviz's "\\n"
// line break, and what would make the file no valid UTF-8 or put raw
// control bytes in a label (other control characters, bytes that are no
// UTF-8) as U+FFFD.
std::string quoted(const std::string& text) {
    static const std::string replacement = "\xEF\xBF\xBD";
    std::string out = "\"";
    forEachSequence(text, [&](char32_t c, std::size_t at, std::size_t length) {
        if (length == 0) out += replacement;
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) out += replacement;
        else {
            // Escaping the backslash also keeps a name such as "\N" literal, which Graphviz would
            // otherwise replace with the node's identifier.
            if (c == '"' || c == '\\') out += '\\';
            out.append(text, at, length);
        }
    });
    return out + "\"";
}

}  // namespace

// layout.cells and graph.names are read with the same index, so names needs an entry for each
// cell.
std::string layoutDot(const Layout& layout, const GraphInput& graph, double cost) {
    const auto edges = modelEdges(graph);
    const WeightScale weights(edges);
    std::size_t pinnedCount = 0;
    for (std::size_t v = 0; v < layout.cells.size(); ++v) pinnedCount += layout.isPinned(v) ? 1 : 0;
    std::string label = "cost " + numberText(cost);
    if (pinnedCount > 0) label += ", red border: " + std::to_string(pinnedCount) + " pinned";

    std::string dot = "graph layout {\n";
    dot += "  graph [label=" + quoted(label) + ", labelloc=b, splines=line];\n";
    dot += "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffe9a8\"];\n";
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        // Looked at once per 4096 nodes, so that a second signal can end a long write without a
        // check at every node.
        if (v % 4096 == 0) stopOnSecondSignal();
        const Cell& cell = layout.cells[v];
        // In a layout of 3 rows, the cell at row 0, column 2 gets pos "192,192!": 2 * 96 across
        // and (3 - 1 - 0) * 96 up.
        dot += "  n" + std::to_string(v) + " [label=" + quoted(graph.names[v]) + ", pos=\"" +
               std::to_string(cell.column * kDotCell) + "," + std::to_string((layout.rows - 1 - cell.row) * kDotCell) +
               "!\"" + (layout.isPinned(v) ? ", color=\"#b03a2e\", penwidth=4, tooltip=\"pinned\"" : "") + "];\n";
    }
    // Widths are rounded to two decimals to keep the text short: 2.3333 becomes 233 / 100 = 2.33.
    for (const Edge& edge : edges)
        dot += "  n" + std::to_string(edge.from) + " -- n" + std::to_string(edge.to) + " [penwidth=" +
               numberText(std::round(weights.width(edge.weight, kDotThinnest, kDotThickest) * 100) / 100) +
               ", tooltip=" + quoted("weight " + numberText(edge.weight)) + "];\n";
    dot += "}\n";
    return dot;
}

}  // namespace gridlp::cli
