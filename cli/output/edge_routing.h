// Where an edge of the picture runs: straight from centre to centre when that
// passes no other node's box, else along a quadratic curve bowed to one side
// far enough to clear them, else along the free lines between the cells of
// the grid, so that an edge never seems to end at a node it only passes.
#pragma once

#include <algorithm>
#include <cmath>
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

// The boxes of a picture filed by the square buckets of side `bucket` they
// overlap, so that a route looks only at the boxes near it: checking a
// piece of a route costs its length in buckets, not the number of boxes.
class BoxIndex {
public:
    BoxIndex(std::vector<Box> boxes, double bucket);

    const std::vector<Box>& boxes() const { return boxes_; }

    // Calls visit(k) for each box k that may meet the segment p-q: every box
    // that does, some that do not, some more than once.
    template <typename Visit>
    void near(Point p, Point q, Visit visit) const;

private:
    int bucketOf(double offset, int count) const;

    std::vector<Box> boxes_;
    double bucket_ = 1.0;
    double left_ = 0.0, top_ = 0.0;
    int columns_ = 0, rows_ = 0;
    std::vector<int> first_;    // bucket b holds members_[first_[b] .. first_[b + 1])
    std::vector<int> members_;
};

// The route from `from` to `to` past the boxes of `obstacles` other than
// `skipA` and `skipB` (the ends' own boxes), kept inside `bounds`. Tries the
// straight line, then bows of growing depth, first to the left of the
// direction of travel, then to the right; when none is clear, takes the one
// passing through the fewest boxes.
EdgeRoute routeEdge(Point from, Point to, const BoxIndex& obstacles, int skipA, int skipB, const Box& bounds);

// The same past every box of a list.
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
int routeCrossings(Point from, Point to, const EdgeRoute& route, const BoxIndex& obstacles, int skipA, int skipB,
                   const Box& bounds);

template <typename Visit>
void BoxIndex::near(Point p, Point q, Visit visit) const {
    if (members_.empty()) return;
    // In pieces no longer than a bucket, each of which lies in the (at most
    // 2 x 2) buckets its bounding box overlaps.
    const double length = std::max(std::abs(q.x - p.x), std::abs(q.y - p.y));
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / bucket_)));
    Point start = p;
    for (int k = 1; k <= pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        const Point end{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
        const int c0 = bucketOf(std::min(start.x, end.x) - left_, columns_);
        const int c1 = bucketOf(std::max(start.x, end.x) - left_, columns_);
        const int r0 = bucketOf(std::min(start.y, end.y) - top_, rows_);
        const int r1 = bucketOf(std::max(start.y, end.y) - top_, rows_);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const int b = r * columns_ + c;
                for (int m = first_[static_cast<std::size_t>(b)]; m < first_[static_cast<std::size_t>(b) + 1]; ++m)
                    visit(members_[static_cast<std::size_t>(m)]);
            }
        start = end;
    }
}

// The point at parameter t in [0, 1] of the route (of its length, along
// the corners of a polyline).
Point pointOnRoute(Point from, Point to, const EdgeRoute& route, double t);

}  // namespace gridlp::cli
