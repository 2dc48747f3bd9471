// Edges of the picture: straight where nothing is in the way, bowed around
// the boxes of other nodes otherwise, and never out of the picture.
#include <gtest/gtest.h>

#include <vector>

#include "output/edge_routing.h"

namespace gridlp::cli {
namespace {

Box around(Point centre, double halfWidth, double halfHeight) {
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
}

// The curve through its control point, sampled finely, against the boxes
// and the bounds.
struct Sampled {
    int pointsInBoxes = 0;
    int pointsOutside = 0;
};

Sampled sample(Point from, Point to, Point control, const std::vector<Box>& boxes, const Box& bounds) {
    Sampled result;
    for (int k = 0; k <= 400; ++k) {
        const double t = k / 400.0, a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
        const Point p{a * from.x + b * control.x + c * to.x, a * from.y + b * control.y + c * to.y};
        for (const Box& box : boxes)
            if (p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom) ++result.pointsInBoxes;
        if (p.x < bounds.left || p.x > bounds.right || p.y < bounds.top || p.y > bounds.bottom) ++result.pointsOutside;
    }
    return result;
}

TEST(EdgeRouting, StraightWhereNothingIsInTheWay) {
    const Box bounds{0, 0, 400, 400};
    // A box beside the line, and one just past its end.
    const std::vector<Box> boxes = {around({200, 140}, 30, 20), around({390, 100}, 5, 5)};
    const EdgeRoute route = routeEdge({50, 100}, {350, 100}, boxes, bounds);
    EXPECT_FALSE(route.control);
    EXPECT_EQ(route.crossings, 0);
}

TEST(EdgeRouting, BowsAroundTheBoxesItWouldPassUnder) {
    const struct {
        const char* name;
        Point from, to;
        std::vector<Box> boxes;
        Box bounds;
        // Which side the bow must take: -1 up, +1 down, 0 either.
        int side;
    } cases[] = {
        {"a row of three", {65, 155}, {245, 155}, {around({155, 155}, 24, 21)}, {0, 0, 400, 400}, 0},
        {"a column of four", {155, 65}, {155, 335}, {around({155, 155}, 40, 21), around({155, 245}, 40, 21)},
         {0, 0, 400, 400}, 0},
        {"a diagonal past a box", {65, 65}, {245, 245}, {around({155, 155}, 40, 21)}, {0, 0, 400, 400}, 0},
        // Along the top edge of the picture the bow has no room above.
        {"the top row", {65, 25}, {335, 25}, {around({155, 25}, 40, 21), around({245, 25}, 40, 21)},
         {0, 0, 400, 400}, +1},
        // Travelling leftwards the first bow tried is downwards; boxes under
        // the line force it upwards.
        {"boxes below", {335, 200}, {65, 200},
         {around({200, 200}, 40, 21), around({200, 250}, 40, 30), around({200, 300}, 40, 30)}, {0, 0, 400, 400},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EdgeRoute route = routeEdge(c.from, c.to, c.boxes, c.bounds);
        ASSERT_TRUE(route.control);
        EXPECT_EQ(route.crossings, 0);
        const Sampled sampled = sample(c.from, c.to, *route.control, c.boxes, c.bounds);
        EXPECT_EQ(sampled.pointsInBoxes, 0);
        EXPECT_EQ(sampled.pointsOutside, 0);
        if (c.side != 0) {
            EXPECT_EQ(route.control->y > c.from.y ? +1 : -1, c.side) << route.control->y;
        }
        // The route's own points are those of the curve.
        const Point middle = pointOnRoute(c.from, c.to, route, 0.5);
        EXPECT_DOUBLE_EQ(middle.x, 0.25 * c.from.x + 0.5 * route.control->x + 0.25 * c.to.x);
        EXPECT_DOUBLE_EQ(middle.y, 0.25 * c.from.y + 0.5 * route.control->y + 0.25 * c.to.y);
    }
}

TEST(EdgeRouting, KeepsTheFewestCrossingsWhenNoBowIsClear) {
    const Box bounds{0, 0, 400, 400};
    // A box over the whole picture: every route meets it, so the line stays.
    const EdgeRoute covered = routeEdge({100, 100}, {300, 100}, {Box{0, 0, 400, 400}}, bounds);
    EXPECT_FALSE(covered.control);
    EXPECT_EQ(covered.crossings, 1);

    // Two boxes on the line, and a wall the bows cannot get round on either
    // side: a bow through the wall alone beats the line through both.
    const std::vector<Box> boxes = {around({170, 200}, 20, 20), around({230, 200}, 20, 20), Box{0, 0, 400, 185},
                                    Box{0, 215, 400, 400}};
    const EdgeRoute walled = routeEdge({100, 200}, {300, 200}, boxes, bounds);
    ASSERT_TRUE(walled.control);
    EXPECT_EQ(walled.crossings, 1);
}

}  // namespace
}  // namespace gridlp::cli
