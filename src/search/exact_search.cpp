#include "search/exact_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "search/assignment_duals.h"
#include "search/grid_layout.h"
#include "search/placement_order.h"

namespace gridlp::search {

namespace {

// Whole weights whose costs stay below this are summed exactly in doubles
// (halves included), so that bounds and costs compare as whole numbers.
constexpr double kExactWholeSums = 1e12;
// With other weights a bound is lowered by this share of the cost before it
// prunes: rounding in the sums can then only keep a branch open, never cut
// off a better layout.
constexpr double kRoundingShare = 1e-9;

struct Neighbour {
    int node;
    double weight;
};

struct Child {
    int cell;
    double bound;      // lower bound on every layout of the branch
    double edgesCost;  // cost of the node's edges to the placed nodes from the cell
};

class BranchAndBound {
public:
    BranchAndBound(const SparseGraph& graph, const ExactRequest& request)
        : request_(request), n_(graph.nodeCount), side_(request.side), cellCount_(side_ * side_),
          farthest_(2 * (side_ - 1)) {
        edges_.resize(static_cast<std::size_t>(n_));
        double total = 0.0;
        whole_ = true;
        for (int node = 0; node < n_; ++node) {
            for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k) {
                edges_[node].push_back({graph.neighbours[k], graph.weights[k]});
                whole_ = whole_ && graph.weights[k] == std::floor(graph.weights[k]);
                total += graph.weights[k];
            }
            // Heaviest first, for the star bounds.
            std::sort(edges_[node].begin(), edges_[node].end(),
                      [](const Neighbour& a, const Neighbour& b) { return a.weight > b.weight; });
        }
        whole_ = whole_ && total * farthest_ < kExactWholeSums;
        order_ = placementOrder(graph);
        earlierTwin_ = earlierTwins(graph, order_);
        cellOf_.assign(static_cast<std::size_t>(n_), kEmptyCell);
        nodeAt_.assign(static_cast<std::size_t>(cellCount_), kEmptyCell);
        children_.resize(static_cast<std::size_t>(n_));
        best_ = request.incumbent;
        bestCost_ = layoutCost(graph, side_, best_);
        if (request.timeLimit > 0.0)
            deadline_ = request.start + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(request.timeLimit));
    }

    ExactOutcome run() {
        explore(0, 0.0, side_, side_, request_.knownBound);
        ExactOutcome outcome;
        outcome.cells = best_;
        outcome.cost = bestCost_;
        outcome.nodes = nodes_;
        outcome.end = stop_ == Stop::None ? ExactEnd::Proven : stop_ == Stop::Time ? ExactEnd::Time : ExactEnd::Cancel;
        double treeBound = bestCost_;
        if (outcome.end != ExactEnd::Proven) {
            treeBound = std::min(bestCost_, lowered(openBound_));
            if (whole_) treeBound = std::ceil(treeBound);
        }
        outcome.treeBound = treeBound >= request_.knownBound;
        outcome.lowerBound = std::max(treeBound, request_.knownBound);
        return outcome;
    }

private:
    enum class Stop { None, Time, Cancel };

    const ExactRequest& request_;
    int n_, side_, cellCount_, farthest_;
    bool whole_ = true;
    std::vector<std::vector<Neighbour>> edges_;
    std::vector<int> order_, earlierTwin_, cellOf_, nodeAt_;
    std::vector<int> best_;
    double bestCost_ = 0.0;
    std::optional<Clock::time_point> deadline_;
    Stop stop_ = Stop::None;
    // Least bound of the branches left open by a stop.
    double openBound_ = std::numeric_limits<double>::infinity();
    long long nodes_ = 0;

    // Working storage of one node, rebuilt at every node: nothing of it is
    // needed once the node's children are listed.
    std::vector<int> freeCells_;
    std::vector<int> distanceCounts_;  // per free cell, free cells at each distance
    std::vector<double> cost_;         // unplaced nodes x free cells
    std::vector<double> halfWeights_;
    AssignmentDuals duals_;
    std::vector<std::vector<Child>> children_;  // per depth, the branches still to explore

    int distance(int a, int b) const { return cellDistance(side_, a, b); }

    // A bound made safe against rounding: whole weights sum exactly.
    double lowered(double bound) const {
        return whole_ ? bound : bound - kRoundingShare * (std::abs(bound) + 1.0);
    }
    // True when a branch with this bound may hold a layout cheaper than the
    // best one. With whole weights every cost is whole, so a bound of 42.5
    // cannot beat 43.
    bool mayImprove(double bound) const {
        return whole_ ? std::ceil(bound) < bestCost_ : lowered(bound) < bestCost_;
    }

    bool stopRequested() {
        if (request_.cancel && *request_.cancel) stop_ = Stop::Cancel;
        else if (deadline_ && Clock::now() >= *deadline_) stop_ = Stop::Time;
        return stop_ != Stop::None;
    }

    // Cost of node's edges to the placed nodes, were node at cell.
    double placedEdgesCost(int node, int cell) const {
        double total = 0.0;
        for (const Neighbour& edge : edges_[node])
            if (cellOf_[edge.node] != kEmptyCell) total += edge.weight * distance(cell, cellOf_[edge.node]);
        return total;
    }

    // Counts, for every free cell, the other free cells at each distance:
    // the nearest places the unplaced neighbours of a node there can take.
    void countFreeDistances() {
        const int f = static_cast<int>(freeCells_.size());
        const int stride = farthest_ + 1;
        distanceCounts_.assign(static_cast<std::size_t>(f) * stride, 0);
        for (int a = 0; a < f; ++a)
            for (int b = a + 1; b < f; ++b) {
                const int d = distance(freeCells_[a], freeCells_[b]);
                ++distanceCounts_[static_cast<std::size_t>(a) * stride + d];
                ++distanceCounts_[static_cast<std::size_t>(b) * stride + d];
            }
    }

    // Star bound of the edges among unplaced nodes: the unplaced neighbours
    // of a node at free cell `at` lie on distinct other free cells, so by the
    // rearrangement inequality their edges, heaviest first, are at least as
    // long as the distances to the nearest free cells, in increasing order.
    // Each such edge is counted by both ends, so each end takes half its weight.
    double starBound(int at) const {
        const int* counts = distanceCounts_.data() + static_cast<std::size_t>(at) * (farthest_ + 1);
        double total = 0.0;
        int d = 1, left = counts[1];
        for (const double half : halfWeights_) {
            while (left == 0 && d < farthest_) left = counts[++d];
            total += half * d;
            --left;
        }
        return total;
    }

    // Gilmore-Lawler bound of the node: the placed edges' cost plus the least
    // assignment of the unplaced nodes to distinct free cells, each pair
    // costing the node's edges to placed nodes from that cell plus the star
    // bound of its edges among the unplaced. Every completion of the
    // placement is such an assignment and costs at least its sum, so the
    // least assignment bounds them all. The assignment's potentials then
    // bound each child without solving its own.
    void listChildren(int depth, double placedCost, int minRow, int minColumn, double inherited) {
        freeCells_.clear();
        for (int cell = 0; cell < cellCount_; ++cell)
            if (nodeAt_[cell] == kEmptyCell) freeCells_.push_back(cell);
        const int f = static_cast<int>(freeCells_.size());
        const int rows = n_ - depth;
        countFreeDistances();
        cost_.resize(static_cast<std::size_t>(rows) * f);
        std::vector<double> edgesCost(static_cast<std::size_t>(f));
        for (int r = 0; r < rows; ++r) {
            const int node = order_[depth + r];
            halfWeights_.clear();
            for (const Neighbour& edge : edges_[node])
                if (cellOf_[edge.node] == kEmptyCell) halfWeights_.push_back(edge.weight / 2.0);
            for (int j = 0; j < f; ++j) {
                const double placed = placedEdgesCost(node, freeCells_[j]);
                if (r == 0) edgesCost[j] = placed;
                cost_[static_cast<std::size_t>(r) * f + j] = placed + starBound(j);
            }
        }
        solveAssignment(cost_.data(), rows, f, duals_);
        const double bound = std::max(inherited, placedCost + duals_.dualValue);
        std::vector<Child>& children = children_[depth];
        children.clear();
        if (!mayImprove(bound)) return;

        const int node = order_[depth];
        const int twin = earlierTwin_[node];
        const int half = (side_ - 1) / 2;
        const int afterThis = rows - 1;
        for (int j = 0; j < f; ++j) {
            const int cell = freeCells_[j], row = cell / side_, column = cell % side_;
            // The 8 rotations and reflections of the grid keep every cost, so
            // some optimal layout has order[0] in the triangle row <= column
            // <= half. Shifting that layout up and left until it touches row
            // 0 and column 0 (a translate costs the same) keeps order[0] in
            // the top-left quarter, and the transpose brings it back under
            // the diagonal: so some optimal layout has both order[0] in the
            // triangle and a node in row 0 and one in column 0.
            if (depth == 0 && !(row <= column && column <= half)) continue;
            if (afterThis == 0 && (std::min(minRow, row) > 0 || std::min(minColumn, column) > 0)) continue;
            if (twin >= 0 && cell < cellOf_[twin]) continue;
            const double childBound = std::max(bound, placedCost + duals_.dualValue + duals_.reduced(cost_.data(), f, 0, j));
            if (mayImprove(childBound)) children.push_back({cell, childBound, edgesCost[j]});
        }
        std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.bound < b.bound || (a.bound == b.bound && a.cell < b.cell);
        });
    }

    void explore(int depth, double placedCost, int minRow, int minColumn, double inherited) {
        ++nodes_;
        if (stopRequested()) {
            openBound_ = std::min(openBound_, inherited);
            return;
        }
        if (depth == n_) {
            if (placedCost < bestCost_) {
                bestCost_ = placedCost;
                best_ = cellOf_;
            }
            return;
        }
        listChildren(depth, placedCost, minRow, minColumn, inherited);
        const int node = order_[depth];
        std::vector<Child>& children = children_[depth];
        for (std::size_t k = 0; k < children.size(); ++k) {
            const Child child = children[k];
            // Sorted by bound: once one cannot improve, none after it can.
            if (!mayImprove(child.bound)) break;
            cellOf_[node] = child.cell;
            nodeAt_[child.cell] = node;
            explore(depth + 1, placedCost + child.edgesCost, std::min(minRow, child.cell / side_),
                    std::min(minColumn, child.cell % side_), child.bound);
            nodeAt_[child.cell] = kEmptyCell;
            cellOf_[node] = kEmptyCell;
            if (stop_ != Stop::None) {
                if (k + 1 < children.size()) openBound_ = std::min(openBound_, children[k + 1].bound);
                return;
            }
        }
    }
};

}  // namespace

ExactOutcome exactSearch(const SparseGraph& graph, const ExactRequest& request) {
    BranchAndBound search(graph, request);
    return search.run();
}

}  // namespace gridlp::search
