// JSON string literals of node names: what JSON must escape is escaped, bytes
// that are no UTF-8 become U+FFFD, and every other character stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "output/layout_json.h"

namespace {

using gridlp::cli::jsonString;

TEST(LayoutJson, StringsEscapeWhatJsonNeedsAndKeepTheRest) {
    struct Case {
        const char* name;
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"plain", "New York", "\"New York\""},
        {"quote and backslash", "say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
        {"line breaks and tab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {"other control characters", std::string("x\x01y\x1f", 4) + std::string(1, '\0') + "\x7f",
         "\"x\\u0001y\\u001f\\u0000\\u007f\""},
        {"non-ASCII kept", "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80", "\"Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\""},
        {"stray continuation byte", "a\x80z", "\"a\\ufffdz\""},
        {"truncated sequence", "\xE6\x9D", "\"\\ufffd\\ufffd\""},
        {"overlong slash", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
        {"lone surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"empty", "", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.name;
}

TEST(LayoutJson, LayoutCarriesBoundAndGapOnlyWhenABoundIsKnown) {
    gridlp::cli::GraphInput graph;
    graph.names = {"a", "b"};
    graph.n = 2;
    gridlp::cli::Layout layout;
    layout.rows = layout.columns = 3;
    layout.cells = {{0, 0}, {2, 1}};
    gridlp::cli::LayoutFacts facts;
    facts.cost = 8;
    facts.status = "feasible";
    facts.solver = "search";
    const std::string none = gridlp::cli::layoutJson(layout, graph, facts);
    EXPECT_NE(none.find("\"bound\": null,"), std::string::npos) << none;
    EXPECT_NE(none.find("\"gap\": null,"), std::string::npos) << none;
    EXPECT_NE(none.find("{\"name\": \"b\", \"row\": 2, \"column\": 1}"), std::string::npos) << none;
    facts.bound = 6;
    const std::string some = gridlp::cli::layoutJson(layout, graph, facts);
    EXPECT_NE(some.find("\"bound\": 6,"), std::string::npos) << some;
    EXPECT_NE(some.find("\"gap\": 25,"), std::string::npos) << some;
}

}  // namespace
