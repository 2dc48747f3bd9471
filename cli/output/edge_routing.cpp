/*
 * Chooses how an edge is drawn between two points: straight, as a quadratic curve or through
 * corners. routeEdge tries candidates and counts the boxes each one meets; gridLineRoute instead
 * builds a cornered route from the grid alone. Counting turns a route into straight pieces and
 * asks a BoxIndex for the boxes near each piece, so that only those get the exact test. Callers
 * with many edges can share one index; the overloads taking a vector build a new one per call.
 */
#include "output/edge_routing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gridlp::cli {

namespace {

// Bow depths as fractions of the edge's length; the curve's deepest point
// lies half that far from the straight line.
constexpr double kBows[] = {0.3, 0.45, 0.6, 0.8, 1.0};
// The curve is checked as this many straight pieces.
constexpr int kPieces = 32;

// Whether the segment p-q meets the box (Liang-Barsky clipping).
bool segmentMeetsBox(Point p, Point q, const Box& box) {
    // Narrows the stretch [enter, leave] of the segment, 0 at p and 1 at q, by one side of the box
    // at a time. From (0,0) to (10,0) with a box from x = 4 to 6 around that line, the left side
    // gives enter = 0.4 and the right side leave = 0.6, so they meet.
    const double dx = q.x - p.x, dy = q.y - p.y;
    double enter = 0.0, leave = 1.0;
    const double towards[] = {-dx, dx, -dy, dy};
    const double room[] = {p.x - box.left, box.right - p.x, p.y - box.top, box.bottom - p.y};
    for (int side = 0; side < 4; ++side) {
        // Parallel to this side: the segment is either wholly beyond it or not limited by it.
        // Handling this here also avoids a division by zero.
        if (towards[side] == 0.0) {
            if (room[side] < 0.0) return false;
            continue;
        }
        const double t = room[side] / towards[side];
        if (towards[side] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        // Strictly greater, so a segment that merely touches the border or a corner counts as
        // meeting the box.
        if (enter > leave) return false;
    }
    return true;
}

bool inside(Point p, const Box& box) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

// The points a route is checked through: its ends and corners, or its curve
// as kPieces straight pieces.
std::vector<Point> checkedPoints(Point from, Point to, const EdgeRoute& route) {
    std::vector<Point> points{from};
    if (!route.corners.empty()) {
        points.insert(points.end(), route.corners.begin(), route.corners.end());
    } else {
        const int pieces = route.control ? kPieces : 1;
        // Only the inner points are computed, for k from 1 to 31 on a curve; the ends are added
        // exactly as given.
        for (int k = 1; k < pieces; ++k) points.push_back(pointOnRoute(from, to, route, static_cast<double>(k) / pieces));
    }
    points.push_back(to);
    return points;
}

// Boxes met by the route, or -1 when it leaves the bounds.
int crossingsOf(Point from, Point to, const EdgeRoute& route, const BoxIndex& obstacles, int skipA, int skipB,
                const Box& bounds) {
    const std::vector<Point> points = checkedPoints(from, to, route);
    // One box can turn up for several pieces, or in several buckets, but counts once.
    std::vector<int> met;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        // Tests the end of each piece, not the route's start. Leaving the bounds overrules any
        // crossings found so far.
        if (!inside(points[k + 1], bounds)) return -1;
        obstacles.near(points[k], points[k + 1], [&](int b) {
            // Leaves out up to two boxes by index; -1 matches none, as indexes start at 0.
            if (b == skipA || b == skipB) return;
            if (std::find(met.begin(), met.end(), b) != met.end()) return;
            if (segmentMeetsBox(points[k], points[k + 1], obstacles.boxes()[static_cast<std::size_t>(b)]))
                met.push_back(b);
        });
    }
    return static_cast<int>(met.size());
}

// With buckets at least as large as the widest or tallest box, a box spans at most two buckets
// each way. The floor of 1 keeps the divisor positive when there are no boxes or only empty ones.
double bucketFor(const std::vector<Box>& boxes) {
    double widest = 1.0;
    for (const Box& box : boxes) widest = std::max({widest, box.right - box.left, box.bottom - box.top});
    return widest;
}

}  // namespace

Point pointOnRoute(Point from, Point to, const EdgeRoute& route, double t) {
    // Corners take precedence over a control point. Here t is a share of the length: with pieces
    // of 4 and 6 and t = 0.5, left is 5, the first piece uses up 4, and the point lies 1/6 along
    // the second.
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
            // The test for a positive length skips coinciding corners, which would divide by zero.
            if (left <= piece && piece > 0.0) {
                const double s = left / piece;
                return {points[k].x + (points[k + 1].x - points[k].x) * s,
                        points[k].y + (points[k + 1].y - points[k].y) * s};
            }
            left -= piece;
        }
        // Reached when rounding leaves a remainder after the last piece, or when all points
        // coincide.
        return to;
    }
    if (!route.control) return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    const Point c = *route.control;
    // Quadratic Bézier weights, which add up to 1. At t = 0.5 they are 1/4, 1/2 and 1/4, so the
    // curve goes only halfway towards the control point.
    const double a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, d = t * t;
    return {a * from.x + b * c.x + d * to.x, a * from.y + b * c.y + d * to.y};
}

BoxIndex::BoxIndex(std::vector<Box> boxes, double bucket) : boxes_(std::move(boxes)), bucket_(bucket) {
    if (boxes_.empty()) return;
    double right = boxes_.front().right, bottom = boxes_.front().bottom;
    left_ = boxes_.front().left, top_ = boxes_.front().top;
    for (const Box& box : boxes_) {
        left_ = std::min(left_, box.left), top_ = std::min(top_, box.top);
        right = std::max(right, box.right), bottom = std::max(bottom, box.bottom);
    }
    // The extra one makes room for the far edge: a span of 250 with buckets of 100 gives
    // floor(2.5) + 1 = 3 columns.
    columns_ = static_cast<int>(std::floor((right - left_) / bucket_)) + 1;
    rows_ = static_cast<int>(std::floor((bottom - top_) / bucket_)) + 1;
    // Counted, then filed: a box goes into each bucket it overlaps.
    const auto eachBucket = [&](const Box& box, auto file) {
        for (int r = bucketOf(box.top - top_, rows_); r <= bucketOf(box.bottom - top_, rows_); ++r)
            for (int c = bucketOf(box.left - left_, columns_); c <= bucketOf(box.right - left_, columns_); ++c)
                file(static_cast<std::size_t>(r * columns_ + c));
    };
    // Bucket b's boxes end up in members_ from first_[b] up to, not including, first_[b + 1].
    // Counting one place further on makes the running sum give the starts: counts 2, 0, 1 are
    // stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
    first_.assign(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
    for (const Box& box : boxes_) eachBucket(box, [&](std::size_t b) { ++first_[b + 1]; });
    for (std::size_t b = 1; b < first_.size(); ++b) first_[b] += first_[b - 1];
    members_.resize(static_cast<std::size_t>(first_.back()));
    // A separate write position per bucket, so that first_ keeps the starts. Both passes must
    // visit the same buckets, or the entries would not fit their ranges.
    std::vector<int> next(first_.begin(), first_.end() - 1);
    for (std::size_t k = 0; k < boxes_.size(); ++k)
        eachBucket(boxes_[k], [&](std::size_t b) { members_[static_cast<std::size_t>(next[b]++)] = static_cast<int>(k); });
}

int BoxIndex::bucketOf(double offset, int count) const {
    // Offsets outside the indexed area fall into the nearest edge bucket, so the result is always
    // a valid index for a positive count.
    return std::clamp(static_cast<int>(std::floor(offset / bucket_)), 0, count - 1);
}

int routeCrossings(Point from, Point to, const EdgeRoute& route, const std::vector<Box>& obstacles,
                   const Box& bounds) {
    return crossingsOf(from, to, route, BoxIndex(obstacles, bucketFor(obstacles)), -1, -1, bounds);
}

int routeCrossings(Point from, Point to, const EdgeRoute& route, const BoxIndex& obstacles, int skipA, int skipB,
                   const Box& bounds) {
    return crossingsOf(from, to, route, obstacles, skipA, skipB, bounds);
}

// With pitch 100 and left, top and lane 0, going from row 0, column 0 to row 2, column 1 gives the
// corners (50,100), (100,100), (100,200) and (150,200). The lane shifts the grid lines but not the
// columns' centres, where the route joins its ends. Obstacles play no part here.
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
    // Ends in one row or in neighbouring rows share a line, so no vertical part is needed: from
    // row 0 to row 1, both lines are number 1.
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
    return routeEdge(from, to, BoxIndex(obstacles, bucketFor(obstacles)), -1, -1, bounds);
}

EdgeRoute routeEdge(Point from, Point to, const BoxIndex& obstacles, int skipA, int skipB, const Box& bounds) {
    EdgeRoute straight;
    straight.crossings = crossingsOf(from, to, straight, obstacles, skipA, skipB, bounds);
    // Also taken at -1: the straight route is only out of bounds when its end point is, and no
    // curve to the same end could do better.
    if (straight.crossings <= 0) return EdgeRoute{};

    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // Left of the direction of travel, in SVG's downward y.
    const Point normal{dy / length, -dx / length};
    const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    EdgeRoute best = straight;
    // Shallow bows come first, each on both sides, so the first clear curve found is the least
    // bent. At length 100 the first control point lies 30 from the middle.
    for (const double bow : kBows)
        for (const double side : {1.0, -1.0}) {
            EdgeRoute route;
            route.control = Point{middle.x + side * bow * length * normal.x, middle.y + side * bow * length * normal.y};
            route.crossings = crossingsOf(from, to, route, obstacles, skipA, skipB, bounds);
            if (route.crossings == 0) return route;
            // Leaves out curves that go out of bounds (-1). On a tie the earlier route stays, so a
            // curve replaces the straight line only if it meets fewer boxes.
            if (route.crossings > 0 && route.crossings < best.crossings) best = route;
        }
    return best;
}

}  // namespace gridlp::cli
