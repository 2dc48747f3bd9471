// The SVG picture is well-formed XML whatever bytes the node names hold.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "gridlp/gridlp.h"
#include "output/svg_picture.h"

namespace gridlp::cli {
namespace {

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
