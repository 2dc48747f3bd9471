// When a lower bound proves a layout optimal: bound >= cost exactly, the
// bound rounded up to a whole number only when every weight is whole.
#include <gtest/gtest.h>

#include <limits>

#include "solving/layout.h"

namespace {

using namespace gridlp::cli;

TEST(LayoutBound, OptimalOnlyWhenTheBoundMeetsTheCostExactly) {
    struct Case {
        const char* name;
        double weight;  // of the edge a - b; b - c weighs 1
        double bound;
        bool optimal;
    };
    // a (0,0), b (0,1), c (1,1): the cost is weight + 1.
    const Case cases[] = {
        {"heavy whole weight, 153 below the cost", 1e16, 1e16 + 1 - 153, false},
        // 1e16 + 1 is no double: summed in doubles the cost would read 1e16.
        {"heavy whole weight, the nearest double below the cost", 1e16, 1e16, false},
        {"heavy whole weight, the nearest double above the cost", 1e16, 1e16 + 2, true},
        {"whole weights, a bound just below the cost rounds up", 3, 3.999999, true},
        {"whole weights, a bound a whole unit below", 3, 3.0, false},
        {"a weight with a fraction, a bound a hair below", 2.5, 3.4999999999, false},
        {"a weight with a fraction, at the cost", 2.5, 3.5, true},
        {"whole weights, no bound", 3, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        GraphInput graph;
        graph.names = {"a", "b", "c"};
        graph.n = 3;
        graph.edges = {{0, 1, c.weight}, {1, 2, 1.0}};
        Layout layout;
        layout.rows = layout.columns = 2;
        layout.cells = {{0, 0}, {0, 1}, {1, 1}};
        EXPECT_EQ(provesOptimal(layout, graph, c.bound), c.optimal) << c.name;
    }
}

}  // namespace
