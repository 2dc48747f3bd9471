#include "output/svg_picture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/signals.h"
#include "output/edge_routing.h"
#include "output/edge_widths.h"
#include "output/layout_text.h"

namespace gridlp::cli {

namespace {

constexpr int kMargin = 20;
constexpr int kCaption = 40;

// Text for XML: markup characters as entities, and what XML 1.0 cannot
// hold (control characters other than tab, newline and carriage return,
// U+FFFE, U+FFFF, bytes that are no UTF-8) as U+FFFD.
std::string escaped(const std::string& text) {
    static const std::string replacement = "\xEF\xBF\xBD";
    std::string out;
    forEachSequence(text, [&](char32_t c, std::size_t at, std::size_t length) {
        if (length == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) {
            out += replacement;
            return;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out.append(text, at, length);
        }
    });
    return out;
}

std::string n(double value) { return numberText(std::round(value * 100.0) / 100.0); }

using Clock = std::chrono::steady_clock;

// Room kept between an edge and a box it passes.
constexpr double kClearance = 3;
constexpr double kBoxHeight = 36;
constexpr double kMaxFontSize = 16;
// A text's width in em per column, as sans-serif fonts draw it on average.
constexpr double kEmPerColumn = 0.6;
// Room between a box's border and its text.
constexpr double kTextPadding = 8;
// The unlabelled boxes of a large graph.
constexpr double kSmallBox = 30;
// Edges spanning more cells than this are not bowed: a bow that long
// would be checked against too many boxes, and the grid lines serve.
constexpr int kLongestBowed = 24;
// How many edges or nodes are drawn between two looks at the clock.
constexpr std::size_t kBetweenClockLooks = 64;

// The rows and columns drawn: the whole grid, or the bounding box of the
// occupied cells.
struct View {
    int top = 0, left = 0, rows = 0, columns = 0;
};

View viewOf(const Layout& layout, bool wholeGrid) {
    if (wholeGrid || layout.cells.empty()) return {0, 0, layout.rows, layout.columns};
    int top = layout.rows, left = layout.columns, bottom = 0, right = 0;
    for (const Cell& cell : layout.cells) {
        top = std::min(top, cell.row), left = std::min(left, cell.column);
        bottom = std::max(bottom, cell.row), right = std::max(right, cell.column);
    }
    return {top, left, bottom - top + 1, right - left + 1};
}

// How the picture draws at its size.
struct Style {
    bool labelled = true;
    double thinnest = 1.5;
    double thickest = 8.0;
    double opacity = 0.8;
};

Style styleFor(int nodes) {
    Style style;
    if (nodes > kSvgFullEdges) style.thinnest = 0.75, style.thickest = 3.0, style.opacity = 0.6;
    style.labelled = nodes <= kSvgLabelledNodes;
    return style;
}

// A label and the font size it is drawn at: the size that fits it in the
// box up to kMaxFontSize, never below kSvgMinFontSize; what does not fit at
// that is cut and ends in "…".
struct Label {
    std::string text;
    double fontSize = kMaxFontSize;
};

std::size_t columnsOf(const std::string& text, std::size_t at, std::size_t length) {
    return length == 0 ? 1 : displayWidth(text.substr(at, length));
}

double boxWidthFor(std::size_t columns) {
    return std::min<double>(kSvgCell - 12, std::max<double>(44, 9.0 * static_cast<double>(columns) + 16));
}

Label fitted(const std::string& name, double boxWidth) {
    const std::size_t columns = std::max<std::size_t>(1, displayWidth(name));
    const double room = boxWidth - kTextPadding;
    const double size = std::min(kMaxFontSize, room / (kEmPerColumn * static_cast<double>(columns)));
    if (size >= kSvgMinFontSize) return {name, size};
    // Whole sequences up to the room left beside the ellipsis.
    const auto fits = static_cast<std::size_t>(room / (kEmPerColumn * kSvgMinFontSize)) - 1;
    Label label{"", kSvgMinFontSize};
    std::size_t used = 0;
    bool full = false;
    forEachSequence(name, [&](char32_t, std::size_t at, std::size_t length) {
        if (full) return;
        const std::size_t width = columnsOf(name, at, length);
        if (used + width > fits) {
            full = true;
            return;
        }
        label.text.append(name, at, length > 0 ? length : 1);
        used += width;
    });
    label.text += "\u2026";
    return label;
}

}  // namespace

std::string layoutSvg(const Layout& layout, const GraphInput& graph, double cost, const PictureOptions& options) {
    const View view = viewOf(layout, options.wholeGrid);
    const Style style = styleFor(graph.n);
    const int width = 2 * kMargin + view.columns * kSvgCell;
    const int height = 2 * kMargin + view.rows * kSvgCell + kCaption;
    const auto centreX = [&](const Cell& cell) { return kMargin + (cell.column - view.left + 0.5) * kSvgCell; };
    const auto centreY = [&](const Cell& cell) { return kMargin + (cell.row - view.top + 0.5) * kSvgCell; };
    const auto edges = modelEdges(graph);
    const WeightScale weights(edges);
    bool late = false;
    const auto lookAtClock = [&](std::size_t done) {
        if (!late && options.deadline && done % kBetweenClockLooks == 0) late = Clock::now() >= *options.deadline;
        if (done % 4096 == 0) stopOnSecondSignal();
    };
    lookAtClock(0);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"sans-serif\">\n";
    svg += "<title>Grid layout of " + std::to_string(graph.n) + " nodes, cost " + escaped(numberText(cost)) +
           "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

    svg += "<g class=\"grid\" fill=\"#f4f6f8\" stroke=\"#c8ced6\" stroke-width=\"1\">\n";
    for (int r = 0; r < view.rows; ++r)
        for (int c = 0; c < view.columns; ++c)
            svg += "<rect x=\"" + std::to_string(kMargin + c * kSvgCell) + "\" y=\"" +
                   std::to_string(kMargin + r * kSvgCell) + "\" width=\"" + std::to_string(kSvgCell) +
                   "\" height=\"" + std::to_string(kSvgCell) + "\"/>\n";
    svg += "</g>\n";

    // Each node's box and, on a labelled picture, the label it holds.
    std::vector<Box> boxes;
    std::vector<Label> labels;
    boxes.reserve(layout.cells.size());
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        const Cell& cell = layout.cells[v];
        double boxWidth = kSmallBox, boxHeight = kSmallBox;
        if (style.labelled) {
            boxWidth = boxWidthFor(displayWidth(graph.names[v])), boxHeight = kBoxHeight;
            labels.push_back(fitted(graph.names[v], boxWidth));
        }
        boxes.push_back({centreX(cell) - boxWidth / 2, centreY(cell) - boxHeight / 2, centreX(cell) + boxWidth / 2,
                         centreY(cell) + boxHeight / 2});
    }

    // Edges under the boxes, the heaviest drawn thickest; an edge whose
    // straight line would pass under another node's box bows around it, or
    // where no bow is clear, follows the lines between the cells.
    std::vector<Box> clearances = boxes;
    for (Box& box : clearances)
        box = {box.left - kClearance, box.top - kClearance, box.right + kClearance, box.bottom + kClearance};
    const BoxIndex obstacles(std::move(clearances), kSvgCell);
    const Box bounds{0, 0, static_cast<double>(width), static_cast<double>(height - kCaption)};
    svg += "<g class=\"edges\" stroke=\"#3c5a80\" stroke-linecap=\"round\" stroke-opacity=\"" + n(style.opacity) +
           "\" fill=\"none\">\n";
    std::size_t gridRouted = 0;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        lookAtClock(k + 1);
        const Edge& edge = edges[k];
        const Cell& a = layout.cells[static_cast<std::size_t>(edge.from)];
        const Cell& b = layout.cells[static_cast<std::size_t>(edge.to)];
        const double stroke = weights.width(edge.weight, style.thinnest, style.thickest);
        const Point from{centreX(a), centreY(a)}, to{centreX(b), centreY(b)};
        EdgeRoute route;
        if (!late) {
            const bool bowed = std::abs(a.row - b.row) <= kLongestBowed && std::abs(a.column - b.column) <= kLongestBowed;
            if (bowed) {
                route = routeEdge(from, to, obstacles, edge.from, edge.to, bounds);
            } else {
                route.crossings = routeCrossings(from, to, EdgeRoute{}, obstacles, edge.from, edge.to, bounds);
            }
            if (route.crossings != 0) {
                // Crowded: along the free lines between the cells, each such
                // edge a little off the line, so that two of them sharing a
                // line show as two.
                const double lane = static_cast<double>(static_cast<int>(gridRouted++ % 5) - 2);
                route = gridLineRoute(a.row - view.top, a.column - view.left, b.row - view.top, b.column - view.left,
                                      GridLines{kMargin, kMargin, kSvgCell}, lane);
            }
        }
        const std::string data = "class=\"edge\" data-from=\"" + std::to_string(edge.from) + "\" data-to=\"" +
                                 std::to_string(edge.to) + "\" data-weight=\"" + escaped(numberText(edge.weight)) + "\" ";
        if (!route.corners.empty()) {
            std::string d = "M " + n(from.x) + " " + n(from.y);
            for (const Point& corner : route.corners) d += " L " + n(corner.x) + " " + n(corner.y);
            d += " L " + n(to.x) + " " + n(to.y);
            svg += "<path " + data + "d=\"" + d + "\" stroke-width=\"" + n(stroke) + "\" stroke-linejoin=\"round\"/>\n";
        } else if (route.control)
            svg += "<path " + data + "d=\"M " + n(from.x) + " " + n(from.y) + " Q " + n(route.control->x) + " " +
                   n(route.control->y) + " " + n(to.x) + " " + n(to.y) + "\" stroke-width=\"" + n(stroke) + "\"/>\n";
        else
            svg += "<line " + data + "x1=\"" + n(from.x) + "\" y1=\"" + n(from.y) + "\" x2=\"" + n(to.x) + "\" y2=\"" +
                   n(to.y) + "\" stroke-width=\"" + n(stroke) + "\"/>\n";
    }
    svg += "</g>\n";

    // A pinned node's box has a thick red border.
    svg += "<g class=\"nodes\">\n";
    std::size_t pinnedCount = 0;
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        lookAtClock(v + 1);
        const Cell& cell = layout.cells[v];
        const Box& box = boxes[v];
        const bool pinned = layout.isPinned(v);
        pinnedCount += pinned ? 1 : 0;
        svg += "<g class=\"" + std::string(pinned ? "node pinned" : "node") + "\" id=\"node-" + std::to_string(v) +
               "\"><title>" + escaped(graph.names[v]) + (pinned ? " (pinned)" : "") + "</title>";
        svg += "<rect x=\"" + n(box.left) + "\" y=\"" + n(box.top) + "\" width=\"" + n(box.right - box.left) +
               "\" height=\"" + n(box.bottom - box.top) + "\" rx=\"6\" fill=\"#ffe9a8\" stroke=\"" +
               (pinned ? "#b03a2e\" stroke-width=\"4\"/>" : "#8a6d1a\" stroke-width=\"1.5\"/>");
        if (style.labelled && !late)
            svg += "<text x=\"" + n(centreX(cell)) + "\" y=\"" + n(centreY(cell)) + "\" font-size=\"" +
                   n(labels[v].fontSize) + "\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"#222222\">" +
                   escaped(labels[v].text) + "</text>";
        svg += "</g>\n";
    }
    svg += "</g>\n";

    std::string caption = "cost " + escaped(numberText(cost)) + " \u00b7 " + std::to_string(graph.n) + " nodes, " +
                          std::to_string(edges.size()) + " edges, " + std::to_string(layout.rows) + " x " +
                          std::to_string(layout.columns) + " grid";
    if (view.rows != layout.rows || view.columns != layout.columns)
        caption += " (" + std::to_string(view.rows) + " x " + std::to_string(view.columns) + " in use shown)";
    if (pinnedCount > 0) caption += " \u00b7 red border: " + std::to_string(pinnedCount) + " pinned";
    if (late) caption += " \u00b7 time limit: edges straight, labels dropped";
    // Smaller on a narrow picture, so that the caption stays inside it.
    const double captionColumns = static_cast<double>(displayWidth(caption));
    const double captionSize =
        std::clamp((width - 2.0 * kMargin) / (kEmPerColumn * captionColumns), kSvgMinFontSize * 0.75, kMaxFontSize);
    svg += "<text class=\"caption\" x=\"" + std::to_string(width / 2) + "\" y=\"" +
           std::to_string(height - kCaption / 2) + "\" font-size=\"" + n(captionSize) +
           "\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"#222222\">" + caption +
           "</text>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace gridlp::cli
