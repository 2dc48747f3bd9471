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

// The bound starts out unset, which must print as null and not as a number, and the gap goes with
// it.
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
    // The gap is a percentage of the cost, not of the bound: 100 * (8 - 6) / 8 = 25.
    facts.bound = 6;
    const std::string some = gridlp::cli::layoutJson(layout, graph, facts);
    EXPECT_NE(some.find("\"bound\": 6,"), std::string::npos) << some;
    EXPECT_NE(some.find("\"gap\": 25,"), std::string::npos) << some;
}

TEST(LayoutJson, AChosenGridNamesItsRowsAndColumnsAndFlagsPins) {
    gridlp::cli::GraphInput graph;
    graph.names = {"a", "b"};
    graph.n = 2;
    struct Case {
        int rows, columns;
        bool chosen;
        const char* header;
    };
    // gridSide appears only for a square and gridRows with gridColumns only for a chosen grid, so
    // a chosen 4 x 4 carries all three and a chosen 2 x 5 has no side.
    const Case cases[] = {
        {3, 3, false, "{\n  \"gridSide\": 3,\n  \"cost\""},
        {2, 5, true, "{\n  \"gridRows\": 2,\n  \"gridColumns\": 5,\n  \"cost\""},
        {4, 4, true, "{\n  \"gridSide\": 4,\n  \"gridRows\": 4,\n  \"gridColumns\": 4,\n  \"cost\""},
    };
    for (const Case& c : cases) {
        gridlp::cli::Layout layout;
        layout.rows = c.rows;
        layout.columns = c.columns;
        layout.cells = {{0, 0}, {1, 1}};
        // One flag per node in node order: b is pinned and a is not.
        if (c.chosen) layout.pinned = {0, 1};
        gridlp::cli::LayoutFacts facts;
        facts.gridChosen = c.chosen;
        const std::string json = gridlp::cli::layoutJson(layout, graph, facts);
        // rfind from position 0 can match only at the start, so this checks the prefix and the
        // order of its keys.
        EXPECT_EQ(json.rfind(c.header, 0), 0u) << json;
        EXPECT_NE(json.find("{\"name\": \"a\", \"row\": 0, \"column\": 0}"), std::string::npos) << json;
        // Comparing with c.chosen tests both directions: the pinned key must be there with pins
        // and absent without them.
        EXPECT_EQ(json.find("\"b\", \"row\": 1, \"column\": 1, \"pinned\": true}") != std::string::npos, c.chosen)
            << json;
        EXPECT_EQ(json.find("pinned") != std::string::npos, c.chosen) << json;
    }
}

}  // namespace
