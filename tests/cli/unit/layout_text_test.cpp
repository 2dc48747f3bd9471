// The text grid of solve and layout: cells line up in the columns a terminal
// shows, whatever the bytes of the names.
#include <gtest/gtest.h>

#include <string>

#include "output/layout_text.h"

namespace gridlp::cli {
namespace {

TEST(LayoutGrid, AlignsNamesByTheColumnsTheyTake) {
    // "Zürich" is 7 bytes and 6 columns, "日本語" 9 bytes and 6 columns (each
    // sign takes two): both fill a cell of 6 columns, and every cell starts
    // 2 columns after the one before it.
    GraphInput graph;
    graph.names = {"Z\xC3\xBCrich", "ab", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "x"};
    graph.n = 4;
    const Layout layout{3, 3, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {}};
    EXPECT_EQ(layoutGrid(layout, graph),
              "Z\xC3\xBCrich  ab      .\n"
              "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  x       .\n"
              ".       .       .\n");
}

}  // namespace
}  // namespace gridlp::cli
