#include "output/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/signals.h"
#include "output/edge_routing.h"
#include "output/layout_text.h"

namespace gridlp::cli {

namespace {

constexpr int kMargin = 20;
constexpr int kCaption = 40;
constexpr double kThinnest = 1.0;
constexpr double kThickest = 8.0;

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

double centreX(const Cell& cell) { return kMargin + (cell.column + 0.5) * kSvgCell; }
double centreY(const Cell& cell) { return kMargin + (cell.row + 0.5) * kSvgCell; }

constexpr double kBoxHeight = 36;
// Room kept between an edge and a box it passes.
constexpr double kClearance = 3;

double boxWidthFor(const std::string& label) {
    return std::min<double>(kSvgCell - 12, std::max<double>(44, 9.0 * displayWidth(label) + 16));
}

Box nodeBox(const Cell& cell, const std::string& label, double grow) {
    const double halfWidth = boxWidthFor(label) / 2 + grow, halfHeight = kBoxHeight / 2 + grow;
    return {centreX(cell) - halfWidth, centreY(cell) - halfHeight, centreX(cell) + halfWidth,
            centreY(cell) + halfHeight};
}

}  // namespace

std::string layoutSvg(const Layout& layout, const GraphInput& graph, double cost) {
    const int width = 2 * kMargin + layout.columns * kSvgCell;
    const int height = 2 * kMargin + layout.rows * kSvgCell + kCaption;
    const auto edges = modelEdges(graph);
    double heaviest = 0.0;
    for (const Edge& edge : edges)
        if (std::isfinite(edge.weight)) heaviest = std::max(heaviest, edge.weight);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"sans-serif\">\n";
    svg += "<title>Grid layout of " + std::to_string(graph.n) + " nodes, cost " + escaped(numberText(cost)) +
           "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

    svg += "<g class=\"grid\" fill=\"#f4f6f8\" stroke=\"#c8ced6\" stroke-width=\"1\">\n";
    for (int r = 0; r < layout.rows; ++r)
        for (int c = 0; c < layout.columns; ++c)
            svg += "<rect x=\"" + std::to_string(kMargin + c * kSvgCell) + "\" y=\"" +
                   std::to_string(kMargin + r * kSvgCell) + "\" width=\"" + std::to_string(kSvgCell) +
                   "\" height=\"" + std::to_string(kSvgCell) + "\"/>\n";
    svg += "</g>\n";

    // Edges under the boxes, the heaviest drawn thickest; an edge whose
    // straight line would pass under another node's box bows around it, or
    // where no bow is clear, follows the lines between the cells.
    std::vector<Box> clearances;
    for (std::size_t v = 0; v < layout.cells.size(); ++v)
        clearances.push_back(nodeBox(layout.cells[v], graph.names[v], kClearance));
    const Box bounds{0, 0, static_cast<double>(width), static_cast<double>(height - kCaption)};
    svg += "<g class=\"edges\" stroke=\"#3c5a80\" stroke-linecap=\"round\" stroke-opacity=\"0.8\" fill=\"none\">\n";
    std::vector<Box> obstacles;
    std::size_t gridRouted = 0;
    for (const Edge& edge : edges) {
        const Cell& a = layout.cells[static_cast<std::size_t>(edge.from)];
        const Cell& b = layout.cells[static_cast<std::size_t>(edge.to)];
        const double share = heaviest > 0 && std::isfinite(edge.weight) ? edge.weight / heaviest : 1.0;
        const double stroke = kThinnest + (kThickest - kThinnest) * share;
        obstacles.clear();
        for (std::size_t v = 0; v < clearances.size(); ++v)
            if (static_cast<int>(v) != edge.from && static_cast<int>(v) != edge.to) obstacles.push_back(clearances[v]);
        const Point from{centreX(a), centreY(a)}, to{centreX(b), centreY(b)};
        EdgeRoute route = routeEdge(from, to, obstacles, bounds);
        if (route.crossings > 0) {
            // Crowded: along the free lines between the cells, each such edge
            // a little off the line, so that two of them sharing a line show
            // as two.
            const double lane = static_cast<double>(static_cast<int>(gridRouted++ % 5) - 2);
            route = gridLineRoute(a.row, a.column, b.row, b.column, GridLines{kMargin, kMargin, kSvgCell}, lane);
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

    svg += "<g class=\"nodes\">\n";
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        const Cell& cell = layout.cells[v];
        const std::string& label = graph.names[v];
        const double boxWidth = boxWidthFor(label);
        const double boxHeight = kBoxHeight;
        const double fontSize = std::min(16.0, (boxWidth - 8) / (0.6 * std::max<std::size_t>(1, displayWidth(label))));
        svg += "<g class=\"node\" id=\"node-" + std::to_string(v) + "\">";
        svg += "<rect x=\"" + n(centreX(cell) - boxWidth / 2) + "\" y=\"" + n(centreY(cell) - boxHeight / 2) +
               "\" width=\"" + n(boxWidth) + "\" height=\"" + n(boxHeight) +
               "\" rx=\"6\" fill=\"#ffe9a8\" stroke=\"#8a6d1a\" stroke-width=\"1.5\"/>";
        svg += "<text x=\"" + n(centreX(cell)) + "\" y=\"" + n(centreY(cell)) + "\" font-size=\"" + n(fontSize) +
               "\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"#222222\">" + escaped(label) +
               "</text></g>\n";
    }
    svg += "</g>\n";

    svg += "<text class=\"caption\" x=\"" + std::to_string(width / 2) + "\" y=\"" +
           std::to_string(height - kCaption / 2) +
           "\" font-size=\"16\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"#222222\">cost " +
           escaped(numberText(cost)) + " \u00b7 " + std::to_string(graph.n) + " nodes, " +
           std::to_string(edges.size()) + " edges, " + std::to_string(layout.rows) + " x " + std::to_string(layout.columns) +
           " grid</text>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace gridlp::cli
