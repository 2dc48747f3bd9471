#include "output/edge_routing.h"

#include <algorithm>
#include <cmath>

namespace gridlp::cli {

namespace {

// Bow depths as fractions of the edge's length; the curve's deepest point
// lies half that far from the straight line.
constexpr double kBows[] = {0.3, 0.45, 0.6, 0.8, 1.0};
// The curve is checked as this many straight pieces.
constexpr int kPieces = 32;

// Whether the segment p-q meets the box (Liang-Barsky clipping).
bool segmentMeetsBox(Point p, Point q, const Box& box) {
    const double dx = q.x - p.x, dy = q.y - p.y;
    double enter = 0.0, leave = 1.0;
    const double towards[] = {-dx, dx, -dy, dy};
    const double room[] = {p.x - box.left, box.right - p.x, p.y - box.top, box.bottom - p.y};
    for (int side = 0; side < 4; ++side) {
        if (towards[side] == 0.0) {
            if (room[side] < 0.0) return false;
            continue;
        }
        const double t = room[side] / towards[side];
        if (towards[side] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave) return false;
    }
    return true;
}

bool inside(Point p, const Box& box) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

// Boxes met by the route, or -1 when it leaves the bounds.
int crossingsOf(Point from, Point to, const EdgeRoute& route, const std::vector<Box>& obstacles, const Box& bounds) {
    if (!route.corners.empty()) {
        std::vector<Point> points{from};
        points.insert(points.end(), route.corners.begin(), route.corners.end());
        points.push_back(to);
        std::vector<bool> met(obstacles.size(), false);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            if (!inside(points[k + 1], bounds)) return -1;
            for (std::size_t b = 0; b < obstacles.size(); ++b)
                if (!met[b] && segmentMeetsBox(points[k], points[k + 1], obstacles[b])) met[b] = true;
        }
        return static_cast<int>(std::count(met.begin(), met.end(), true));
    }
    const int pieces = route.control ? kPieces : 1;
    std::vector<bool> met(obstacles.size(), false);
    Point previous = from;
    for (int k = 1; k <= pieces; ++k) {
        const Point next = pointOnRoute(from, to, route, static_cast<double>(k) / pieces);
        if (!inside(next, bounds)) return -1;
        for (std::size_t b = 0; b < obstacles.size(); ++b)
            if (!met[b] && segmentMeetsBox(previous, next, obstacles[b])) met[b] = true;
        previous = next;
    }
    return static_cast<int>(std::count(met.begin(), met.end(), true));
}

}  // namespace

Point pointOnRoute(Point from, Point to, const EdgeRoute& route, double t) {
    if (!route.corners.empty()) {
        std::vector<Point> points{from};
        points.insert(points.end(), route.corners.begin(), route.corners.end());
        points.push_back(to);
        double total = 0.0;
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            total += std::hypot(points[k + 1].x - points[k].x, points[k + 1].y - points[k].y);
        double left = std::clamp(t, 0.0, 1.0) * total;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const double piece = std::hypot(points[k + 1].x - points[k].x, points[k + 1].y - points[k].y);
            if (left <= piece && piece > 0.0) {
                const double s = left / piece;
                return {points[k].x + (points[k + 1].x - points[k].x) * s,
                        points[k].y + (points[k + 1].y - points[k].y) * s};
            }
            left -= piece;
        }
        return to;
    }
    if (!route.control) return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    const Point c = *route.control;
    const double a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, d = t * t;
    return {a * from.x + b * c.x + d * to.x, a * from.y + b * c.y + d * to.y};
}

int routeCrossings(Point from, Point to, const EdgeRoute& route, const std::vector<Box>& obstacles,
                   const Box& bounds) {
    return crossingsOf(from, to, route, obstacles, bounds);
}

EdgeRoute gridLineRoute(int fromRow, int fromColumn, int toRow, int toColumn, const GridLines& grid, double lane) {
    const auto lineX = [&](int k) { return grid.left + k * grid.pitch + lane; };
    const auto lineY = [&](int k) { return grid.top + k * grid.pitch + lane; };
    const double fromX = grid.left + (fromColumn + 0.5) * grid.pitch;
    const double toX = grid.left + (toColumn + 0.5) * grid.pitch;
    // The border of each end's cell that faces the other end; in one row,
    // the top border of both.
    const double fromLine = lineY(toRow > fromRow ? fromRow + 1 : fromRow);
    const double toLine = lineY(toRow > fromRow ? toRow : toRow < fromRow ? toRow + 1 : toRow);
    EdgeRoute route;
    route.corners.push_back({fromX, fromLine});
    if (fromLine != toLine) {
        // Down a vertical line beside the far end's column, on the near side
        // (the right-hand one in a single column).
        const double x = lineX(toColumn > fromColumn ? toColumn : toColumn < fromColumn ? toColumn + 1 : toColumn + 1);
        route.corners.push_back({x, fromLine});
        route.corners.push_back({x, toLine});
    }
    route.corners.push_back({toX, toLine});
    return route;
}

EdgeRoute routeEdge(Point from, Point to, const std::vector<Box>& obstacles, const Box& bounds) {
    EdgeRoute straight;
    straight.crossings = crossingsOf(from, to, straight, obstacles, bounds);
    if (straight.crossings <= 0) return EdgeRoute{};

    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // Left of the direction of travel, in SVG's downward y.
    const Point normal{dy / length, -dx / length};
    const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    EdgeRoute best = straight;
    for (const double bow : kBows)
        for (const double side : {1.0, -1.0}) {
            EdgeRoute route;
            route.control = Point{middle.x + side * bow * length * normal.x, middle.y + side * bow * length * normal.y};
            route.crossings = crossingsOf(from, to, route, obstacles, bounds);
            if (route.crossings == 0) return route;
            if (route.crossings > 0 && route.crossings < best.crossings) best = route;
        }
    return best;
}

}  // namespace gridlp::cli
