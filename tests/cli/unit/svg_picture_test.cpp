// The SVG picture: well-formed XML whatever bytes the node names hold, edge
// widths over the weights present, the part of the grid in use, names that
// stay legible, pinned nodes marked, and a picture that still reads (and
// ends) on a large graph or past its deadline.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"
#include "output/layout_text.h"
#include "output/svg_picture.h"

namespace gridlp::cli {
namespace {

pugi::xml_document parsed(const std::string& svg) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_string(svg.c_str());
    EXPECT_TRUE(result) << result.description() << " at byte " << result.offset;
    return document;
}

// n nodes named v0, v1, ... on the cells of a rows x columns grid in row
// order, from cell `first` on.
struct Drawing {
    GraphInput graph;
    Layout layout;
};

Drawing rowByRow(int n, int rows, int columns, int first = 0) {
    Drawing drawing;
    drawing.graph.n = n;
    drawing.layout.rows = rows, drawing.layout.columns = columns;
    for (int v = 0; v < n; ++v) {
        drawing.graph.names.push_back("v" + std::to_string(v));
        drawing.layout.cells.push_back({(first + v) / columns, (first + v) % columns});
    }
    return drawing;
}

// The <g> of node v.
pugi::xml_node nodeGroup(const pugi::xml_document& document, std::size_t v) {
    const std::string id = "node-" + std::to_string(v);
    return document.find_node([&](pugi::xml_node n) { return id == n.attribute("id").value(); });
}

std::vector<pugi::xml_node> all(const pugi::xml_document& document, const char* query) {
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xpath_node found : document.select_nodes(query)) nodes.push_back(found.node());
    return nodes;
}

TEST(SvgPicture, EdgeWidthsRunOverTheWeightsPresent) {
    const struct {
        const char* name;
        std::vector<double> weights;  // of the edges v0-v1, v1-v2, v2-v3
        std::vector<double> widths;
    } cases[] = {
        {"all weights equal: one thin width", {1, 1, 1}, {1.5, 1.5, 1.5}},
        {"all heavy and equal: still thin", {40, 40, 40}, {1.5, 1.5, 1.5}},
        {"a range: lightest thin, heaviest thick", {2, 3, 6}, {1.5, 3.13, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d = rowByRow(4, 2, 2);
        for (int k = 0; k < 3; ++k) d.graph.edges.push_back({k, k + 1, c.weights[static_cast<std::size_t>(k)]});
        const pugi::xml_document document = parsed(layoutSvg(d.layout, d.graph, 0.0));
        const auto edges = all(document, "//*[@class='edge']");
        ASSERT_EQ(edges.size(), 3u);
        for (const pugi::xml_node& edge : edges) {
            const int from = edge.attribute("data-from").as_int();
            EXPECT_DOUBLE_EQ(edge.attribute("stroke-width").as_double(), c.widths[static_cast<std::size_t>(from)])
                << "edge from v" << from;
        }
    }
}

TEST(SvgPicture, DrawsTheRowsAndColumnsInUseUnlessTheGridWasChosen) {
    // 12 nodes on a 5 x 5 grid from cell 5 on: rows 1 to 3 (the last only in
    // part), every column.
    Drawing d = rowByRow(12, 5, 5, 5);
    d.graph.edges = {{0, 11, 1.0}};
    const struct {
        bool wholeGrid;
        int rows;
        int firstRow;
    } cases[] = {{false, 3, 1}, {true, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wholeGrid ? "chosen grid" : "square grid");
        PictureOptions options;
        options.wholeGrid = c.wholeGrid;
        const pugi::xml_document document = parsed(layoutSvg(d.layout, d.graph, 0.0, options));
        EXPECT_EQ(all(document, "//g[@class='grid']/rect").size(), static_cast<std::size_t>(c.rows * 5));
        const int cell = kSvgCell, margin = 20;
        EXPECT_EQ(document.child("svg").attribute("height").as_int(), 2 * margin + c.rows * cell + 40);
        // v0 sits in the first column of grid row 1.
        const pugi::xml_node box = nodeGroup(document, 0).child("rect");
        EXPECT_DOUBLE_EQ(box.attribute("y").as_double() + box.attribute("height").as_double() / 2,
                         margin + (1 - c.firstRow + 0.5) * cell);
    }
}

TEST(SvgPicture, LongNamesAreCutToTheirBoxWithTheFullNameAsTooltip) {
    const std::vector<std::string> names = {
        "a", "market", "a_rather_long_node_name",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE9\x95\xB7\xE3\x81\x84\xE5\x90\x8D\xE5\x89\x8D",  // wide
        std::string(300, 'x')};
    Drawing d = rowByRow(static_cast<int>(names.size()), 3, 3);
    d.graph.names = names;
    d.graph.edges = {{0, 1, 1.0}};
    const pugi::xml_document document = parsed(layoutSvg(d.layout, d.graph, 0.0));
    const std::string ellipsis = "\u2026";
    std::size_t cut = 0;
    for (std::size_t v = 0; v < names.size(); ++v) {
        SCOPED_TRACE(names[v]);
        const pugi::xml_node node = nodeGroup(document, v);
        EXPECT_EQ(std::string(node.child("title").child_value()), names[v]);
        const pugi::xml_node text = node.child("text");
        const std::string label = text.child_value();
        const double size = text.attribute("font-size").as_double();
        EXPECT_GE(size, kSvgMinFontSize);
        // Inside its box at the size drawn (0.6 em a column, as the picture
        // reckons sans-serif text).
        EXPECT_LE(0.6 * size * static_cast<double>(displayWidth(label)), node.child("rect").attribute("width").as_double());
        if (label == names[v]) continue;
        ++cut;
        ASSERT_GT(label.size(), ellipsis.size());
        EXPECT_EQ(label.substr(label.size() - ellipsis.size()), ellipsis);
        EXPECT_EQ(names[v].rfind(label.substr(0, label.size() - ellipsis.size()), 0), 0u) << label;
    }
    EXPECT_EQ(cut, 3u);
}

TEST(SvgPicture, PinnedNodesAreMarkedAndCountedInTheCaption) {
    Drawing d = rowByRow(4, 2, 2);
    d.graph.edges = {{0, 1, 1.0}};
    d.layout.pinned = {0, 1, 0, 1};
    const pugi::xml_document document = parsed(layoutSvg(d.layout, d.graph, 0.0));
    for (std::size_t v = 0; v < 4; ++v) {
        const pugi::xml_node node = nodeGroup(document, v);
        const bool pinned = v % 2 == 1;
        EXPECT_EQ(std::string(node.attribute("class").value()), pinned ? "node pinned" : "node") << v;
        EXPECT_EQ(node.child("rect").attribute("stroke-width").as_double(), pinned ? 4.0 : 1.5) << v;
    }
    const std::string caption = document.select_node("//text[@class='caption']").node().child_value();
    EXPECT_NE(caption.find("2 pinned"), std::string::npos) << caption;
}

// A 5,000-node layout on its square grid, each node joined to its right and
// lower neighbours and to one far node, weights 1 to 3.
Drawing large() {
    Drawing d = rowByRow(5000, 71, 71);
    for (int v = 0; v < 5000; ++v)
        for (const int u : {v + 1, v + 71, (v * 7919 + 13) % 5000})
            if (u < 5000 && u != v) d.graph.edges.push_back({v, u, 1.0 + v % 3});
    return d;
}

TEST(SvgPicture, ALargeLayoutDropsItsLabelsAndThinsItsEdges) {
    const Drawing d = large();
    PictureOptions options;
    options.deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
    const pugi::xml_document document = parsed(layoutSvg(d.layout, d.graph, 0.0, options));
    EXPECT_EQ(all(document, "//g[@class='node']").size(), 5000u);
    EXPECT_TRUE(all(document, "//g[@class='node']/text").empty());
    EXPECT_EQ(all(document, "//g[@class='node']/title").size(), 5000u);
    std::map<double, int> widths;
    for (const pugi::xml_node& edge : all(document, "//*[@class='edge']"))
        ++widths[edge.attribute("stroke-width").as_double()];
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_DOUBLE_EQ(widths.begin()->first, 0.75);
    EXPECT_DOUBLE_EQ(widths.rbegin()->first, 3.0);
    // Drawn whole: no edge went straight for want of time.
    const std::string caption = document.select_node("//text[@class='caption']").node().child_value();
    EXPECT_EQ(caption.find("time limit"), std::string::npos) << caption;
    EXPECT_FALSE(all(document, "//path[@class='edge']").empty());
}

TEST(SvgPicture, ADeadlineAlreadyPastGivesTheCheapPicture) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "5,000 nodes" : "30 nodes");
        // Small: 30 nodes where every edge crosses the grid and would bow.
        Drawing d = big ? large() : rowByRow(30, 6, 6);
        if (!big)
            for (int v = 0; v < 15; ++v) d.graph.edges.push_back({v, 29 - v, 1.0});
        PictureOptions options;
        options.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        const pugi::xml_document document = parsed(layoutSvg(d.layout, d.graph, 0.0, options));
        const auto edges = all(document, "//*[@class='edge']");
        EXPECT_EQ(edges.size(), d.graph.edges.size());
        for (const pugi::xml_node& edge : edges) EXPECT_STREQ(edge.name(), "line");
        EXPECT_TRUE(all(document, "//g[@class='node']/text").empty());
        const std::string caption = document.select_node("//text[@class='caption']").node().child_value();
        EXPECT_NE(caption.find("time limit"), std::string::npos) << caption;
    }
}

TEST(SvgPicture, NamesXmlCannotHoldBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string name;
        std::string shown;
    } nodes[] = {
        {"a\x01" "b", "a" + fffd + "b"},         // a control character
        {"caf\xe9", "caf" + fffd},                // Latin-1, no UTF-8
        {"d\x1b" "e", "d" + fffd + "e"},          // escape
        {"\xC0\xAF<", fffd + fffd + "<"},         // an overlong '/' and markup
        {"\xED\xA0\x80x", fffd + fffd + fffd + "x"},  // a UTF-16 surrogate
        {"Z\xC3\xBCrich \xE6\x97\xA5 \xF0\x9F\x8C\x8D", "Z\xC3\xBCrich \xE6\x97\xA5 \xF0\x9F\x8C\x8D"},
    };
    GraphInput graph;
    Layout layout;
    graph.n = static_cast<int>(std::size(nodes));
    layout.rows = layout.columns = gridlp_grid_side(graph.n);
    for (int v = 0; v < graph.n; ++v) {
        graph.names.push_back(nodes[v].name);
        layout.cells.push_back({v / layout.columns, v % layout.columns});
    }
    graph.edges = {{0, 1, 2.0}};

    const std::string svg = layoutSvg(layout, graph, 2.0);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(svg.c_str());
    ASSERT_TRUE(parsed) << parsed.description() << " at byte " << parsed.offset << ":\n" << svg;
    // pugixml takes any bytes in text; check for what XML forbids as well.
    for (std::size_t at = 0; at < svg.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(svg[at]);
        EXPECT_FALSE(byte < 0x20 && byte != '\n' && byte != '\t' && byte != '\r') << "control byte at " << at;
    }
    for (int v = 0; v < graph.n; ++v) {
        const std::string id = "node-" + std::to_string(v);
        const pugi::xml_node node = document.find_node([&](pugi::xml_node n) { return id == n.attribute("id").value(); });
        // The full name in the tooltip; the label is all of it or its start.
        EXPECT_EQ(std::string(node.child("title").child_value()), nodes[v].shown) << id;
        const std::string label = node.child("text").child_value();
        const std::string ellipsis = "\u2026";
        if (label != nodes[v].shown) {
            ASSERT_GT(label.size(), ellipsis.size()) << id;
            EXPECT_EQ(label.substr(label.size() - ellipsis.size()), ellipsis) << id;
            EXPECT_EQ(nodes[v].shown.rfind(label.substr(0, label.size() - ellipsis.size()), 0), 0u) << id;
        }
    }
}

}  // namespace
}  // namespace gridlp::cli
