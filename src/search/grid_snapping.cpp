#include "search/grid_snapping.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <system_error>
#include <thread>

namespace gridlp::search {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kLeastNodesForThreads = 1000;

// A component laid out in a rectangle of its own: rows x columns cells.
struct ComponentLayout {
    int rows = 0, columns = 0;
    std::vector<int> row, column;  // per position in the component's list
    double cost = 0.0;
};

// Snaps one component at many angles; every member is reused between
// snaps, so that a sweep allocates nothing.
class ComponentSnapper {
public:
    ComponentSnapper(const SparseGraph& graph, const std::vector<int>& component, const std::vector<Point>& points,
                     const std::vector<int>& localIndex)
        : graph_(graph), component_(component), points_(points), localIndex_(localIndex),
          order_(component.size()), column_(component.size()), key_(component.size()) {
        layout_.row.resize(component.size());
        layout_.column.resize(component.size());
    }

    // Turns the points by angle (y mirrored first when asked) and sorts
    // them by x; snapColumns then cuts that order into columns.
    void turn(double angle, bool mirrored) {
        const std::size_t size = component_.size();
        const double c = std::cos(angle), s = std::sin(angle);
        for (std::size_t k = 0; k < size; ++k) {
            const double x = points_[k].x, y = mirrored ? -points_[k].y : points_[k].y;
            key_[k] = {c * x - s * y, s * x + c * y};
        }
        std::iota(order_.begin(), order_.end(), 0);
        std::sort(order_.begin(), order_.end(), [&](int a, int b) { return key_[a].x < key_[b].x; });
    }

    // Columns of `height` nodes from the last turn, sorted by y within each.
    const ComponentLayout& snapColumns(int height) {
        const std::size_t size = component_.size();
        layout_.rows = std::min<int>(height, static_cast<int>(size));
        layout_.columns = static_cast<int>((size + height - 1) / height);
        column_ = order_;
        for (std::size_t start = 0; start < size; start += height) {
            const auto begin = column_.begin() + static_cast<std::ptrdiff_t>(start);
            const auto end = column_.begin() + static_cast<std::ptrdiff_t>(std::min(size, start + height));
            std::sort(begin, end, [&](int a, int b) { return key_[a].y < key_[b].y; });
            for (auto at = begin; at != end; ++at) {
                layout_.column[*at] = static_cast<int>(start / height);
                layout_.row[*at] = static_cast<int>(at - begin);
            }
        }
        layout_.cost = cost(layout_);
        return layout_;
    }

private:
    double cost(const ComponentLayout& layout) const {
        double total = 0.0;
        for (std::size_t k = 0; k < component_.size(); ++k) {
            const int node = component_[k];
            for (long long e = graph_.first[node]; e < graph_.first[node + 1]; ++e) {
                const int other = localIndex_[graph_.neighbours[e]];
                if (other > static_cast<int>(k))
                    total += graph_.weights[e] *
                             (std::abs(layout.row[k] - layout.row[other]) + std::abs(layout.column[k] - layout.column[other]));
            }
        }
        return total;
    }

    const SparseGraph& graph_;
    const std::vector<int>& component_;
    const std::vector<Point>& points_;
    const std::vector<int>& localIndex_;
    std::vector<int> order_, column_;
    std::vector<Point> key_;
    ComponentLayout layout_;
};

// Column heights near the square shape whose rectangle fits the grid.
std::vector<int> candidateHeights(int size, GridShape grid) {
    const int square = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(size))));
    const int least = std::max({1, square - 1, (size + grid.columns - 1) / grid.columns});
    const int most = std::min({grid.rows, square + 2, size});
    std::vector<int> heights;
    for (int h = least; h <= most; ++h)
        if ((size + h - 1) / h <= grid.columns) heights.push_back(h);
    if (heights.empty()) heights.push_back(std::min(grid.rows, size));
    return heights;
}

struct Orientation {
    double angle = 0.0;
    bool mirrored = false;
    int height = 0;
    double cost = std::numeric_limits<double>::infinity();  // not snapped yet
};

// Snaps at every orientation of the list on `threads` threads; the result
// is the same whatever the thread count: each orientation's cost is its own,
// and ties go to the earlier one.
std::vector<Orientation> snapAll(const SparseGraph& graph, const std::vector<int>& component,
                                 const std::vector<Point>& points, const std::vector<int>& localIndex,
                                 std::vector<Orientation> orientations, const std::vector<int>& heights,
                                 const SnapEffort& effort) {
    const int threads = effort.threads;
    const std::size_t turns = orientations.size() / heights.size();
    // A snapper holds a few arrays of the component's size: none is made
    // once the limits are reached.
    if (effort.limits.stopRequested()) return orientations;
    auto work = [&](std::size_t from, std::size_t step) {
        ComponentSnapper snapper(graph, component, points, localIndex);
        for (std::size_t turn = from; turn < turns; turn += step) {
            if (effort.limits.stopRequested()) return;
            snapper.turn(orientations[turn * heights.size()].angle, orientations[turn * heights.size()].mirrored);
            for (std::size_t h = 0; h < heights.size(); ++h)
                orientations[turn * heights.size() + h].cost = snapper.snapColumns(heights[h]).cost;
        }
    };
    const std::size_t helpers = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), turns) - 1;
    // What a thread throws (out of memory) is kept and thrown here once
    // every thread has been joined.
    std::vector<std::exception_ptr> failures(helpers + 1);
    auto guarded = [&](std::size_t slot, std::size_t from, std::size_t step) {
        try {
            work(from, step);
        } catch (...) {
            failures[slot] = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    bool allStarted = true;
    try {
        for (std::size_t k = 0; k < helpers; ++k) pool.emplace_back(guarded, k + 1, k + 1, helpers + 1);
    } catch (const std::system_error&) {
        allStarted = false;
    }
    if (!allStarted) {
        // Without every helper, this thread does every turn itself, once the
        // others are done: the turns done twice come out the same.
        for (std::thread& thread : pool) thread.join();
        pool.clear();
    }
    guarded(0, 0, allStarted ? helpers + 1 : 1);
    for (std::thread& thread : pool) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return orientations;
}

std::vector<Orientation> orientationsAt(const std::vector<double>& angles, const std::vector<int>& heights,
                                        bool bothMirrors, bool mirrored) {
    std::vector<Orientation> list;
    for (double angle : angles)
        for (bool mirror : {false, true}) {
            if (!bothMirrors && mirror != mirrored) continue;
            for (int height : heights) list.push_back({angle, mirror, height, std::numeric_limits<double>::infinity()});
        }
    return list;
}

// The component in its list's order down the first column of a near
// square, up the next, and so on: neighbours in the list stay neighbours on
// the grid. No sorting: what is left when there is no time for more.
ComponentLayout serpentineLayout(const std::vector<int>& component, GridShape grid) {
    const int size = static_cast<int>(component.size());
    const int height = std::min(grid.rows, std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(size))))));
    ComponentLayout layout;
    layout.rows = std::min(height, size);
    layout.columns = (size + height - 1) / height;
    layout.row.resize(component.size());
    layout.column.resize(component.size());
    for (int k = 0; k < size; ++k) {
        const int column = k / height, step = k % height;
        layout.column[k] = column;
        layout.row[k] = column % 2 == 0 ? step : height - 1 - step;
    }
    return layout;
}

ComponentLayout bestSnap(const SparseGraph& graph, GridShape grid, const std::vector<int>& component,
                         const std::vector<Point>& points, const std::vector<int>& localIndex, const SnapEffort& effort) {
    const std::vector<int> heights = candidateHeights(static_cast<int>(component.size()), grid);
    // The eigenvectors of a regular grid give its rows and columns only
    // within a few hundredths of a degree of one angle, and the cost of a
    // snap is rugged in the angle: sweep finely, then look closer around the
    // best few. The sweep costs a fixed amount of sorting, never of time, so
    // that the same graph always gets the same start.
    const double size = static_cast<double>(component.size());
    const double perTurn = size * std::log2(size + 2.0) * (1.0 + 0.3 * static_cast<double>(heights.size()));
    const int angles = std::clamp(static_cast<int>(1e8 / perTurn), 16, 360);
    std::vector<double> sweep;
    for (int a = 0; a < angles; ++a) sweep.push_back(a * kPi / angles);
    std::vector<Orientation> tried =
        snapAll(graph, component, points, localIndex, orientationsAt(sweep, heights, true, false), heights, effort);
    auto byCost = [](const Orientation& a, const Orientation& b) { return a.cost < b.cost; };
    std::stable_sort(tried.begin(), tried.end(), byCost);
    if (!std::isfinite(tried.front().cost)) return serpentineLayout(component, grid);
    const std::size_t keep = std::min<std::size_t>(16, tried.size());
    std::vector<Orientation> best(tried.begin(), tried.begin() + static_cast<std::ptrdiff_t>(keep));
    for (const Orientation& seed : std::vector<Orientation>(best)) {
        if (effort.limits.stopRequested() || !std::isfinite(seed.cost)) break;
        Orientation centre = seed;
        for (double width = kPi / angles; width > kPi / angles / 1000.0; width /= 10.0) {
            std::vector<double> around;
            for (int k = -10; k <= 10; ++k) around.push_back(centre.angle + k * width / 10.0);
            std::vector<Orientation> closer = snapAll(graph, component, points, localIndex,
                                                      orientationsAt(around, {centre.height}, false, centre.mirrored),
                                                      {centre.height}, effort);
            for (const Orientation& o : closer)
                if (o.cost < centre.cost) centre = o;
        }
        best.push_back(centre);
    }
    const Orientation chosen = *std::min_element(best.begin(), best.end(), byCost);
    ComponentSnapper snapper(graph, component, points, localIndex);
    snapper.turn(chosen.angle, chosen.mirrored);
    return snapper.snapColumns(chosen.height);
}

}  // namespace

std::vector<int> snappedLayout(const SparseGraph& graph, GridShape grid, const std::vector<std::vector<int>>& components,
                               const std::vector<std::vector<Point>>& points, const SnapEffort& effort) {
    std::vector<int> localIndex(static_cast<std::size_t>(graph.nodeCount), -1);
    std::vector<int> cellOf(static_cast<std::size_t>(graph.nodeCount), -1);
    // The cells taken by the rectangles, kept as a list: a caller's large
    // grid has far more cells than nodes.
    std::vector<int> used;
    // Shelves: rectangles left to right, a new shelf below when a row is full.
    int shelfTop = 0, shelfHeight = 0, shelfRight = 0;
    std::vector<int> unplaced;
    for (std::size_t index = 0; index < components.size(); ++index) {
        const std::vector<int>& component = components[index];
        for (std::size_t k = 0; k < component.size(); ++k) localIndex[component[k]] = static_cast<int>(k);
        // Threads pay for their start only on large components.
        SnapEffort componentEffort = effort;
        if (component.size() < kLeastNodesForThreads) componentEffort.threads = 1;
        const bool snapped = !points[index].empty() && !effort.limits.stopRequested();
        const ComponentLayout layout = snapped
                                           ? bestSnap(graph, grid, component, points[index], localIndex, componentEffort)
                                           : serpentineLayout(component, grid);
        if (shelfRight + layout.columns > grid.columns) {
            shelfTop += shelfHeight;
            shelfHeight = 0;
            shelfRight = 0;
        }
        if (shelfTop + layout.rows > grid.rows || layout.columns > grid.columns) {
            unplaced.insert(unplaced.end(), component.begin(), component.end());
            continue;
        }
        for (std::size_t k = 0; k < component.size(); ++k) {
            const int cell = grid.cellAt(shelfTop + layout.row[k], shelfRight + layout.column[k]);
            cellOf[component[k]] = cell;
            used.push_back(cell);
        }
        shelfRight += layout.columns;
        shelfHeight = std::max(shelfHeight, layout.rows);
    }
    std::sort(used.begin(), used.end());
    int freeCell = 0;
    std::size_t nextUsed = 0;
    for (int node : unplaced) {
        for (; nextUsed < used.size() && used[nextUsed] <= freeCell; ++nextUsed)
            if (used[nextUsed] == freeCell) ++freeCell;
        cellOf[node] = freeCell++;
    }
    return cellOf;
}

}  // namespace gridlp::search
