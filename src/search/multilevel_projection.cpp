/*
 * Sizes the grid of a coarser level and turns points in the plane into a layout with one node per
 * cell. At the coarsest level, componentPoints makes the points and legalisedLayout places them by
 * rank alone, so their scale does not matter. At each finer level, projectedPoints gives positions
 * in units of fine cells, x along columns and y down rows, and bisectedLayout compares them with
 * real cell boundaries. Both placements need at least as many cells as points, which the growth
 * loop in levelShape ensures for coarse grids. No state is kept between calls.
 */
#include "search/multilevel_projection.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace gridlp::search {

GridShape levelShape(GridShape finest, int finestNodes, int nodeCount) {
    const double scale = std::sqrt(static_cast<double>(nodeCount) / std::max(1, finestNodes));
    // Rounding can leave too few cells: 50 of 100 nodes on a 10 x 10 grid scale to 7.07, so 7 x 7
    // = 49, and the loop below adds a row to give 8 x 7.
    GridShape shape{std::max(1, static_cast<int>(std::lround(finest.rows * scale))),
                    std::max(1, static_cast<int>(std::lround(finest.columns * scale)))};
    shape.rows = std::min(shape.rows, finest.rows);
    shape.columns = std::min(shape.columns, finest.columns);
    // Grow the side that keeps the shape's proportions best.
    while (shape.cellCount() < nodeCount) {
        // Compares rows / finest.rows with columns / finest.columns by cross-multiplying, in 64
        // bits so that the products cannot overflow. The side that lags grows, rows on a tie, so
        // neither side passes the finest grid's as long as that grid has nodeCount cells.
        if (static_cast<long long>(shape.rows) * finest.columns <= static_cast<long long>(shape.columns) * finest.rows)
            ++shape.rows;
        else
            ++shape.columns;
    }
    return shape;
}

std::vector<int> legalisedLayout(const std::vector<Point>& points, GridShape shape) {
    const int nodeCount = static_cast<int>(points.size());
    std::vector<int> order(static_cast<std::size_t>(nodeCount));
    std::iota(order.begin(), order.end(), 0);
    auto byX = [&](int a, int b) {
        if (points[a].x != points[b].x) return points[a].x < points[b].x;
        if (points[a].y != points[b].y) return points[a].y < points[b].y;
        return a < b;
    };
    auto byY = [&](int a, int b) {
        if (points[a].y != points[b].y) return points[a].y < points[b].y;
        if (points[a].x != points[b].x) return points[a].x < points[b].x;
        return a < b;
    };
    std::sort(order.begin(), order.end(), byX);
    std::vector<int> cells(static_cast<std::size_t>(nodeCount));
    // Columns take the nodes as evenly as the count allows: the first
    // nodeCount % columns of them one more.
    const int columns = std::min(shape.columns, std::max(1, nodeCount));
    const int perColumn = nodeCount / columns, extra = nodeCount % columns;
    int begin = 0;
    for (int column = 0; column < columns; ++column) {
        const int count = perColumn + (column < extra ? 1 : 0);
        const auto first = order.begin() + begin;
        // The sort by x has already fixed which nodes this column holds; sorting only its slice by
        // y sets their order down the rows.
        std::sort(first, first + count, byY);
        for (int k = 0; k < count; ++k) {
            // Spread over the column's rows: distinct since count <= rows.
            const int row = static_cast<int>((static_cast<long long>(k) * shape.rows) / count);
            cells[order[begin + k]] = shape.cellAt(row, column);
        }
        begin += count;
    }
    return cells;
}

namespace {

// The nodes order[begin, end) into the cells of rect: the longer side is cut
// in two, each half takes the points on its side of the cut as far as its
// cells hold them (the overflow, those nearest the cut, crosses over), down
// to single cells.
struct CellRect {
    int top, left, rows, columns;
};

void bisectInto(const std::vector<Point>& points, std::vector<int>& order, int begin, int end, CellRect rect,
                GridShape shape, std::vector<int>& cells) {
    const int count = end - begin;
    if (count == 0) return;
    // The caller keeps count within the rectangle's cells, so exactly one node is left here. A
    // larger rectangle has a longer side of at least 2, so both halves get cells and the recursion
    // ends.
    if (rect.rows * rect.columns == 1) {
        cells[order[begin]] = shape.cellAt(rect.top, rect.left);
        return;
    }
    const bool acrossColumns = rect.columns >= rect.rows;
    const int side = acrossColumns ? rect.columns : rect.rows;
    const int firstSide = side / 2;
    const int across = acrossColumns ? rect.rows : rect.columns;
    const int firstCapacity = firstSide * across, secondCapacity = (side - firstSide) * across;
    const double cut = acrossColumns ? rect.left + firstSide : rect.top + firstSide;
    auto coordinate = [&](int node) { return acrossColumns ? points[node].x : points[node].y; };
    int before = 0;
    for (int k = begin; k < end; ++k) before += coordinate(order[k]) < cut ? 1 : 0;
    // The lower limit keeps the second half from overflowing, the upper one the first. On 2 x 5
    // cells the halves hold 4 and 6; with 9 points, 6 of them before the cut, the range is 3 to 4,
    // so 4 stay and 2 cross over. The limits cannot swap while count fits the rectangle.
    const int firstCount = std::clamp(before, std::max(0, count - secondCapacity), std::min(count, firstCapacity));
    auto less = [&](int a, int b) {
        const double ca = coordinate(a), cb = coordinate(b);
        // The tie on node index makes the order total, so which nodes fall in each half is fixed
        // even when points coincide.
        return ca != cb ? ca < cb : a < b;
    };
    // Only membership of the halves matters, not the order within them, so a partial selection is
    // enough. It is skipped when one half takes everything.
    if (firstCount > 0 && firstCount < count)
        std::nth_element(order.begin() + begin, order.begin() + begin + firstCount, order.begin() + end, less);
    CellRect first = rect, second = rect;
    if (acrossColumns) {
        first.columns = firstSide;
        second.left += firstSide;
        second.columns -= firstSide;
    } else {
        first.rows = firstSide;
        second.top += firstSide;
        second.rows -= firstSide;
    }
    bisectInto(points, order, begin, begin + firstCount, first, shape, cells);
    bisectInto(points, order, begin + firstCount, end, second, shape, cells);
}

}  // namespace

std::vector<int> bisectedLayout(const std::vector<Point>& points, GridShape shape) {
    std::vector<int> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> cells(points.size(), -1);
    bisectInto(points, order, 0, static_cast<int>(points.size()), CellRect{0, 0, shape.rows, shape.columns}, shape,
               cells);
    return cells;
}

std::vector<Point> projectedPoints(const SparseGraph& fine, const std::vector<int>& parentOf,
                                   const std::vector<int>& coarseCells, GridShape coarse, GridShape fineShape) {
    // How far within its coarse cell a node moves towards its neighbours: a
    // quarter of the cell keeps the members of a pair apart and inside.
    constexpr double kPull = 0.25;
    const double rowScale = static_cast<double>(fineShape.rows) / coarse.rows;
    const double columnScale = static_cast<double>(fineShape.columns) / coarse.columns;
    std::vector<char> seen(coarseCells.size(), 0);
    std::vector<Point> points(parentOf.size());
    for (int node = 0; node < fine.nodeCount; ++node) {
        const int parent = parentOf[node];
        const int cell = coarseCells[parent];
        const double row = coarse.rowOf(cell), column = coarse.columnOf(cell);
        double towardsRow = 0.0, towardsColumn = 0.0;
        for (long long k = fine.first[node]; k < fine.first[node + 1]; ++k) {
            const int other = coarseCells[parentOf[fine.neighbours[k]]];
            // A neighbour merged into the same coarse node has the same cell and adds nothing, so
            // only edges leaving the pair pull.
            towardsRow += fine.weights[k] * (coarse.rowOf(other) - row);
            towardsColumn += fine.weights[k] * (coarse.columnOf(other) - column);
        }
        const double length = std::abs(towardsRow) + std::abs(towardsColumn);
        double y = row + 0.5, x = column + 0.5;
        if (length > 0.0) {
            // Dividing by the summed absolute pulls limits the combined shift to kPull: pulls of 2
            // in rows and -6 in columns move y by 0.0625 and x by -0.1875.
            y += kPull * towardsRow / length;
            x += kPull * towardsColumn / length;
        } else {
            // Also reached when outside pulls cancel exactly. The member visited first goes left
            // and the later one right.
            x += seen[parent] ? kPull : -kPull;
        }
        seen[parent] = 1;
        points[node] = {x * columnScale, y * rowScale};
    }
    return points;
}

std::vector<Point> componentPoints(const SparseGraph& graph, const StageLimits& limits) {
    const std::vector<std::vector<int>> components = connectedComponents(graph);
    const std::vector<int> position = positionsInComponents(graph.nodeCount, components);
    std::vector<Point> points(static_cast<std::size_t>(graph.nodeCount));
    double left = 0.0;
    for (const std::vector<int>& component : components) {
        // One unit of area per node: 9 nodes get a 3 x 3 box.
        const double side = std::sqrt(static_cast<double>(component.size()));
        std::optional<std::vector<Point>> embedded;
        if (!limits.stopRequested()) embedded = spectralEmbedding(graph, component, position, limits);
        if (!embedded) {
            // Breadth-first order down and up columns of the box.
            const int height = std::max(1, static_cast<int>(std::ceil(side)));
            embedded.emplace(component.size());
            for (std::size_t k = 0; k < component.size(); ++k) {
                // Alternate columns run backwards so that consecutive nodes stay adjacent: 5 nodes
                // give height 3, with y = 0, 1, 2 and then 2, 1.
                const int column = static_cast<int>(k) / height, step = static_cast<int>(k) % height;
                (*embedded)[k] = {static_cast<double>(column),
                                  static_cast<double>(column % 2 ? height - 1 - step : step)};
            }
        }
        double minX = embedded->front().x, maxX = minX, minY = embedded->front().y, maxY = minY;
        for (const Point& point : *embedded) {
            minX = std::min(minX, point.x), maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y), maxY = std::max(maxY, point.y);
        }
        // A component with no extent along an axis, such as a single node, would divide by zero;
        // with 1.0 its points land on the box's edge instead.
        const double width = maxX > minX ? maxX - minX : 1.0, height = maxY > minY ? maxY - minY : 1.0;
        for (std::size_t k = 0; k < component.size(); ++k) {
            const Point& point = (*embedded)[k];
            points[component[k]] = {left + side * (point.x - minX) / width, side * (point.y - minY) / height};
        }
        left += side;
    }
    return points;
}

}  // namespace gridlp::search
