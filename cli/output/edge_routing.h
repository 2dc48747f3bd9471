// Where an edge of the picture runs: straight from centre to centre when that
// passes no other node's box, else along a quadratic curve bowed to one side
// far enough to clear them, else along the free lines between the cells of
// the grid, so that an edge never seems to end at a node it only passes.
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
    // The corners of a route along grid lines, between from and to; when
    // there are any, the route is the polyline through them and there is no
    // control point.
    std::vector<Point> corners;
    // Boxes the route still passes through (0 unless every bow was blocked).
    int crossings = 0;
};

// The route from `from` to `to` past `obstacles` (the boxes of the other
// nodes), kept inside `bounds`. Tries the straight line, then bows of growing
// depth, first to the left of the direction of travel, then to the right;
// when none is clear, takes the one passing through the fewest boxes.
EdgeRoute routeEdge(Point from, Point to, const std::vector<Box>& obstacles, const Box& bounds);

// The lines between the cells of a grid: vertical lines at x = left + k *
// pitch, horizontal ones at y = top + k * pitch, k = 0 ... side.
struct GridLines {
    double left = 0.0;
    double top = 0.0;
    double pitch = 0.0;
};

// A route from the centre of cell (fromRow, fromColumn) to that of (toRow,
// toColumn) that leaves its cell straight to the cell's border facing the
// other end, follows the grid lines, and enters the other cell straight
// from its border: it meets no box that lies inside its own cell clear of
// the border. lane (a few units) shifts the route off the lines, so that
// edges sharing a line stay apart.
EdgeRoute gridLineRoute(int fromRow, int fromColumn, int toRow, int toColumn, const GridLines& grid, double lane);

// Boxes the route passes through (as routeEdge counts them), -1 when it
// leaves bounds.
int routeCrossings(Point from, Point to, const EdgeRoute& route, const std::vector<Box>& obstacles,
                   const Box& bounds);

// The point at parameter t in [0, 1] of the route (of its length, along
// the corners of a polyline).
Point pointOnRoute(Point from, Point to, const EdgeRoute& route, double t);

}  // namespace gridlp::cli
