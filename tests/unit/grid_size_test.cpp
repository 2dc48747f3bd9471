#include <gtest/gtest.h>

#include "graph/graph.h"

namespace {

TEST(GridSide, FollowsTheSizingTable) {
    struct Case { int nodes; int side; };
    const Case cases[] = {{0, 3}, {1, 3}, {4, 3}, {5, 4}, {9, 4}, {10, 5}, {16, 5}, {17, 6},
                          {25, 6}, {26, 7}, {100, 11}, {101, 12}};
    for (const auto& c : cases) EXPECT_EQ(gridlp::gridSideFor(c.nodes), c.side) << "n = " << c.nodes;
}

}  // namespace
