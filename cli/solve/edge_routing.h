// Where an edge of the picture runs: straight from centre to centre when that
// passes no other node's box, else along a quadratic curve bowed to one side
// far enough to clear them, so that an edge never seems to end at a node it
// only passes.
#pragma once

#include <optional>
#include <vector>

namespace gridlp::cli {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct Box {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

struct EdgeRoute {
    // The curve's control point; none for a straight line.
    std::optional<Point> control;
    // Boxes the route still passes through (0 unless every bow was blocked).
    int crossings = 0;
};

// The route from `from` to `to` past `obstacles` (the boxes of the other
// nodes), kept inside `bounds`. Tries the straight line, then bows of growing
// depth, first to the left of the direction of travel, then to the right;
// when none is clear, takes the one passing through the fewest boxes.
EdgeRoute routeEdge(Point from, Point to, const std::vector<Box>& obstacles, const Box& bounds);

// The point at parameter t in [0, 1] of the route.
Point pointOnRoute(Point from, Point to, const EdgeRoute& route, double t);

}  // namespace gridlp::cli
