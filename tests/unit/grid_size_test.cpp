/*
 * Pins down the rule that turns a node count into a grid side, through the C++ function and the
 * exported call: the square root rounded up, plus one, and at least 3. Ten nodes give 4 + 1 = 5.
 */
#include <gtest/gtest.h>

#include "graph/graph.h"
#include "gridlp/gridlp.h"

namespace {

TEST(GridSide, FollowsTheSizingTable) {
    struct Case { int nodes; int side; };
    const Case cases[] = {{0, 3}, {1, 3}, {4, 3}, {5, 4}, {9, 4}, {10, 5}, {16, 5}, {17, 6},
                          {25, 6}, {26, 7}, {100, 11}, {101, 12}};
    for (const auto& c : cases) EXPECT_EQ(gridlp::gridSideFor(c.nodes), c.side) << "n = " << c.nodes;
}

TEST(GridSide, ExportedForCallersUpToTheLargestCount) {
    // 46340^2 = 2147395600 fits below INT_MAX; one node more needs side 46341.
    struct Case { int nodes; int side; };
    // A negative count is answered with -1, while 0 still gets the least side.
    const Case cases[] = {{-1, -1}, {0, 3}, {5, 4}, {101, 12}, {2147395600, 46341}, {2147395601, 46342},
                          {2147483647, 46342}};
    for (const auto& c : cases) EXPECT_EQ(gridlp_grid_side(c.nodes), c.side) << "n = " << c.nodes;
}

}  // namespace
