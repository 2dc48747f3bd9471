#include "search/exact_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "graph/grid_symmetries.h"
#include "search/assignment_duals.h"
#include "search/automorphism_orbits.h"
#include "search/grid_layout.h"
#include "search/pinned_nodes.h"
#include "search/placement_order.h"
#include "search/unplaced_edge_bounds.h"

namespace gridlp::search {

namespace {

// Whole weights whose costs stay below this are summed exactly in doubles
// (halves included), so that bounds and costs compare as whole numbers.
constexpr double kExactWholeSums = 1e12;
// With other weights a bound is lowered by this share of the cost before it
// prunes: rounding in the sums can then only keep a branch open, never cut
// off a better layout.
constexpr double kRoundingShare = 1e-9;

// With threads, the top levels of the tree are split into about this many
// subtrees per thread: enough that threads which drew small subtrees take
// more while one works through a large one. On 15 threads 16, 64 and 256
// proved Petersen's graph and a random 16-node graph within the noise of one
// another (0.22-0.28 s, 2.7-3.1 s).
constexpr std::size_t kSubtreesPerThread = 64;

// The bounds per depth and the automorphisms are worked out only up to this
// many nodes: past it the tree is never exhausted, and their n searches (and
// n x n weights) would only delay the search.
constexpr int kLargestPrecomputed = 64;
// Tree nodes between counts into the progress: one atomic add per batch.
constexpr long long kNodesPerProgress = 4096;

int threadCount(int requested) {
    if (requested > 0) return requested;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

struct Neighbour {
    int node;
    double weight;
};

struct PlacedEdge {
    int cell;  // of the placed neighbour
    double weight;
};

struct Child {
    int cell;
    double bound;      // lower bound on every layout of the branch
    double edgesCost;  // cost of the node's edges to the placed nodes from the cell
};

// What every thread of one search reads and shares: the graph, the order of
// placement, the clock and the best layout found so far.
class SharedTree {
public:
    SharedTree(const SparseGraph& graph, const ExactRequest& request)
        : request(request), n(graph.nodeCount), grid(request.grid), cellCount(static_cast<int>(grid.cellCount())),
          farthest(grid.diameter()) {
        edges.resize(static_cast<std::size_t>(n));
        double total = 0.0;
        for (int node = 0; node < n; ++node) {
            for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k) {
                edges[node].push_back({graph.neighbours[k], graph.weights[k]});
                whole = whole && graph.weights[k] == std::floor(graph.weights[k]);
                total += graph.weights[k];
            }
            // Heaviest first, for the star bounds.
            std::sort(edges[node].begin(), edges[node].end(),
                      [](const Neighbour& a, const Neighbour& b) { return a.weight > b.weight; });
        }
        whole = whole && total * farthest < kExactWholeSums;
        order = placementOrder(graph);
        // Pinned nodes come first, each with its one cell.
        const bool pinned = anyPinned(request.pinnedCell);
        if (pinned) {
            const auto isPinned = [&](int node) { return request.pinnedCell[node] != kEmptyCell; };
            std::stable_partition(order.begin(), order.end(), isPinned);
            pinnedCount = static_cast<int>(std::count_if(order.begin(), order.end(), isPinned));
        }
        earlierTwin = earlierTwins(graph, order);
        // The first node after the pins lies on the least cell of its orbit
        // under the grid's symmetries that keep every pin: composing an
        // optimal layout with one of them keeps its cost and its pins. The
        // square without pins keeps its own rule (below); a rectangle has 4
        // symmetries, which leave the top-left quarter.
        squareRule = !pinned && grid.isSquare();
        const std::vector<int> symmetries = symmetriesKeepingPins(grid, request.pinnedCell);
        firstCells.assign(static_cast<std::size_t>(grid.cellCount()), 0);
        for (const int cell : orbitRepresentatives(grid, symmetries, OrbitCell::Least))
            firstCells[static_cast<std::size_t>(cell)] = 1;
        // With pins, the grid does not translate, and an automorphism or a
        // swap of twins could move a pinned node or the first free one:
        // only twins apart from both are kept, and only when no symmetry
        // has placed the first free node.
        if (pinned)
            for (int node = 0; node < n; ++node) {
                const int twin = earlierTwin[node];
                if (twin >= 0 && (symmetries.size() > 1 || request.pinnedCell[node] != kEmptyCell ||
                                  request.pinnedCell[twin] != kEmptyCell))
                    earlierTwin[node] = -1;
            }
        BoundLimits limits;
        limits.cancel = request.cancel;
        if (request.timeLimit > 0.0)
            limits.deadline = request.start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(request.timeLimit));
        unplacedBound.assign(static_cast<std::size_t>(n) + 1, 0.0);
        if (n <= kLargestPrecomputed) unplacedBound = unplacedEdgeBounds(graph, order, grid, limits);
        // Some optimal layout has order[k] on a smaller cell than every
        // image u of order[k] under the automorphisms that fix order[0..k-1]:
        // composing a layout with such an automorphism keeps its cost, its
        // set of cells and the cells of order[0..k-1], and maps the images of
        // order[k] onto one another, so it can bring the least of their cells
        // to order[k] without undoing the rule for any earlier k (nor
        // order[0]'s place in the grid). Twins are such automorphisms too,
        // ordered by their own rule: the two are kept apart, this one only
        // for graphs without twins.
        // On 15 threads Petersen's graph took 445 k nodes instead of 1.74 M,
        // and Heawood's bound after 10 s rose from 22 to 23; random graphs,
        // which have no automorphisms, are searched as before.
        cellAfter.resize(static_cast<std::size_t>(n));
        if (n <= kLargestPrecomputed && !pinned &&
            std::all_of(earlierTwin.begin(), earlierTwin.end(), [](int t) { return t < 0; })) {
            const std::vector<std::vector<int>> images = stabiliserImages(graph, order, limits);
            for (int k = 1; k < n; ++k)
                for (const int u : images[k]) cellAfter[u].push_back(order[k]);
            // When every node is an image of order[0], order[0] can take the
            // first occupied cell in row-major order instead of the triangle:
            // shifted to row 0 and column 0 and its columns reflected if need
            // be, a layout's first cell is in row 0 and the left half of the
            // columns; an automorphism then brings order[0] there, and the
            // rule above for k >= 1 follows as before. On 15 threads Heawood's
            // graph was proven in 3.9 s (43 M nodes) instead of 17.5 s (188 M),
            // Petersen's in 62 k nodes instead of 445 k.
            firstLeads = n > 1 && static_cast<int>(images[0].size()) == n - 1;
            if (firstLeads)
                for (const int u : images[0]) cellAfter[u].push_back(order[0]);
        }
        distances.resize(static_cast<std::size_t>(cellCount) * cellCount);
        for (int a = 0; a < cellCount; ++a)
            for (int b = 0; b < cellCount; ++b) distances[static_cast<std::size_t>(a) * cellCount + b] = cellDistance(grid, a, b);
        best_ = request.incumbent;
        bestCost_.store(layoutCost(graph, grid, best_));
        if (request.timeLimit > 0.0)
            deadline = request.start + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(request.timeLimit));
    }

    const ExactRequest& request;
    const int n;
    const GridShape grid;
    const int cellCount, farthest;
    bool whole = true;
    std::vector<std::vector<Neighbour>> edges;
    std::vector<int> order, earlierTwin;
    std::vector<double> unplacedBound;  // per depth: unplacedEdgeBounds
    std::vector<std::vector<int>> cellAfter;  // per node, earlier nodes whose cell must be smaller
    bool firstLeads = false;  // order[0] on the first occupied cell, in row 0
    int pinnedCount = 0;      // the first nodes of order, pinned
    bool squareRule = false;  // order[0] in the square's triangle
    std::vector<char> firstCells;  // cells the first free node may take, when not squareRule
    // Distance of every pair of cells: the bounds read it at every node, where
    // the divisions of cellDistance took a third of the time.
    std::vector<int> distances;
    std::optional<Clock::time_point> deadline;

    double bestCost() const { return bestCost_.load(std::memory_order_relaxed); }
    std::vector<int> best() const {
        std::lock_guard<std::mutex> lock(bestMutex_);
        return best_;
    }
    void offer(double cost, const std::vector<int>& cells) {
        std::lock_guard<std::mutex> lock(bestMutex_);
        if (cost >= bestCost_.load(std::memory_order_relaxed)) return;
        best_ = cells;
        bestCost_.store(cost, std::memory_order_relaxed);
        if (request.progress) request.progress->offerCost(cost);
    }

    // A bound made safe against rounding: whole weights sum exactly.
    double lowered(double bound) const {
        return whole ? bound : bound - kRoundingShare * (std::abs(bound) + 1.0);
    }
    // True when a branch with this bound may hold a layout cheaper than the
    // best one. With whole weights every cost is whole, so a bound of 42.5
    // cannot beat 43.
    bool mayImprove(double bound) const {
        return whole ? std::ceil(bound) < bestCost() : lowered(bound) < bestCost();
    }

    // The first thread to see the cancel flag or the deadline stops them all.
    bool stopRequested() {
        if (stop_.load(std::memory_order_relaxed) != Stop::None) return true;
        if (request.cancel && *request.cancel) stop_.store(Stop::Cancel);
        else if (deadline && Clock::now() >= *deadline) stop_.store(Stop::Time);
        return stop_.load(std::memory_order_relaxed) != Stop::None;
    }
    bool stopped() const { return stop_.load(std::memory_order_relaxed) != Stop::None; }
    ExactEnd end() const {
        const Stop stop = stop_.load();
        return stop == Stop::None ? ExactEnd::Proven : stop == Stop::Time ? ExactEnd::Time : ExactEnd::Cancel;
    }

private:
    enum class Stop { None, Time, Cancel };
    std::atomic<Stop> stop_{Stop::None};
    std::atomic<double> bestCost_{0.0};
    mutable std::mutex bestMutex_;
    std::vector<int> best_;
};

// A subtree: the cells of the first `depth` nodes in order, and what the
// search knows of it.
struct Subtree {
    std::vector<int> cells;
    double placedCost = 0.0;
    int minRow = 0, minColumn = 0;
    double bound = 0.0;
};

// One thread's depth-first branch and bound over subtrees of the shared tree.
class BranchAndBound {
public:
    explicit BranchAndBound(SharedTree& tree)
        : tree_(tree), n_(tree.n), grid_(tree.grid), cellCount_(tree.cellCount), farthest_(tree.farthest),
          edges_(tree.edges), order_(tree.order), earlierTwin_(tree.earlierTwin), distances_(tree.distances.data()),
          unplacedBound_(tree.unplacedBound), cellAfter_(tree.cellAfter), firstLeads_(tree.firstLeads),
          pinnedCount_(tree.pinnedCount), squareRule_(tree.squareRule), firstCells_(tree.firstCells),
          pinnedCell_(tree.request.pinnedCell) {
        cellOf_.assign(static_cast<std::size_t>(n_), kEmptyCell);
        nodeAt_.assign(static_cast<std::size_t>(cellCount_), kEmptyCell);
        children_.resize(static_cast<std::size_t>(n_));
    }

    long long nodes() const { return nodes_; }
    double openBound() const { return openBound_; }
    void keepOpen(double bound) { openBound_ = std::min(openBound_, bound); }

    // Searches the subtree to the end, or until a stop, which leaves the
    // least bound of what it did not search in openBound().
    void search(const Subtree& subtree) {
        place(subtree);
        explore(static_cast<int>(subtree.cells.size()), subtree.placedCost, subtree.minRow, subtree.minColumn,
                subtree.bound);
        unplace(subtree);
    }

    // The subtrees one level below: the children that may improve.
    void branch(const Subtree& subtree, std::vector<Subtree>& into) {
        ++nodes_;
        place(subtree);
        const int depth = static_cast<int>(subtree.cells.size());
        listChildren(depth, subtree.placedCost, subtree.minRow, subtree.minColumn, subtree.bound);
        for (const Child& child : children_[depth]) {
            Subtree next{subtree.cells, subtree.placedCost + child.edgesCost,
                         std::min(subtree.minRow, grid_.rowOf(child.cell)),
                         std::min(subtree.minColumn, grid_.columnOf(child.cell)),
                         child.bound};
            next.cells.push_back(child.cell);
            into.push_back(std::move(next));
        }
        unplace(subtree);
    }

private:
    SharedTree& tree_;
    const int n_;
    const GridShape grid_;
    const int cellCount_, farthest_;
    const std::vector<std::vector<Neighbour>>& edges_;
    const std::vector<int>& order_;
    const std::vector<int>& earlierTwin_;
    const int* distances_;
    const std::vector<double>& unplacedBound_;
    const std::vector<std::vector<int>>& cellAfter_;
    const bool firstLeads_;
    const int pinnedCount_;
    const bool squareRule_;
    const std::vector<char>& firstCells_;
    const std::vector<int>& pinnedCell_;
    std::vector<int> cellOf_, nodeAt_;
    // Least bound of the branches left open by a stop.
    double openBound_ = std::numeric_limits<double>::infinity();
    long long nodes_ = 0;

    // Working storage of one node, rebuilt at every node: nothing of it is
    // needed once the node's children are listed.
    std::vector<int> freeCells_;
    std::vector<int> distanceCounts_;  // per free cell, free cells at each distance
    std::vector<double> cost_;         // unplaced nodes x free cells
    std::vector<double> halfWeights_;
    std::vector<PlacedEdge> placedEdges_;  // of one node, to its placed neighbours
    std::vector<double> edgesCost_;
    AssignmentDuals duals_;
    std::vector<std::vector<Child>> children_;  // per depth, the branches still to explore

    int distance(int a, int b) const { return distances_[static_cast<std::size_t>(a) * cellCount_ + b]; }
    bool mayImprove(double bound) const { return tree_.mayImprove(bound); }

    void place(const Subtree& subtree) {
        for (std::size_t k = 0; k < subtree.cells.size(); ++k) {
            cellOf_[order_[k]] = subtree.cells[k];
            nodeAt_[subtree.cells[k]] = order_[k];
        }
    }
    void unplace(const Subtree& subtree) {
        for (std::size_t k = 0; k < subtree.cells.size(); ++k) {
            cellOf_[order_[k]] = kEmptyCell;
            nodeAt_[subtree.cells[k]] = kEmptyCell;
        }
    }

    // Cost of the edges in placedEdges_, were their node at cell.
    double placedEdgesCost(int cell) const {
        const int* from = distances_ + static_cast<std::size_t>(cell) * cellCount_;
        double total = 0.0;
        for (const PlacedEdge& edge : placedEdges_) total += edge.weight * from[edge.cell];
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
        edgesCost_.resize(static_cast<std::size_t>(f));
        // Least cost of the edges to placed nodes of the unplaced nodes after
        // the first, each at its cheapest free cell.
        double laterLeast = 0.0;
        for (int r = 0; r < rows; ++r) {
            const int node = order_[depth + r];
            double least = std::numeric_limits<double>::infinity();
            halfWeights_.clear();
            placedEdges_.clear();
            for (const Neighbour& edge : edges_[node]) {
                if (cellOf_[edge.node] == kEmptyCell) halfWeights_.push_back(edge.weight / 2.0);
                else placedEdges_.push_back({cellOf_[edge.node], edge.weight});
            }
            for (int j = 0; j < f; ++j) {
                const double placed = placedEdgesCost(freeCells_[j]);
                if (r == 0) edgesCost_[j] = placed;
                least = std::min(least, placed);
                cost_[static_cast<std::size_t>(r) * f + j] = placed + starBound(j);
            }
            if (r > 0) laterLeast += least;
        }
        solveAssignment(cost_.data(), rows, f, duals_);
        // A second bound, from disjoint edge sets that add up: the edges
        // among the unplaced nodes (unplacedEdgeBounds), and the edges from
        // each unplaced node to the placed ones at its cheapest free cell.
        // It prunes where the stars are weaker than the edge-length LP of the
        // unplaced subgraph: on 15 threads Petersen's graph took 1.74 M nodes
        // instead of 2.36 M, a random 14-node graph 600 k instead of 625 k, a
        // random 16-node graph the same 10.8 M; the bounds of all depths take
        // a few milliseconds.
        const double apart = placedCost + unplacedBound_[depth] + laterLeast;
        const double bound = std::max(inherited, placedCost + duals_.dualValue);
        std::vector<Child>& children = children_[depth];
        children.clear();
        if (!mayImprove(bound)) return;

        const int node = order_[depth];
        const int twin = earlierTwin_[node];
        const int half = (grid_.columns - 1) / 2;
        const int afterThis = rows - 1;
        for (int j = 0; j < f; ++j) {
            const int cell = freeCells_[j], row = grid_.rowOf(cell), column = grid_.columnOf(cell);
            // The 8 rotations and reflections of the grid keep every cost, so
            // some optimal layout has order[0] in the triangle row <= column
            // <= half. Shifting that layout up and left until it touches row
            // 0 and column 0 (a translate costs the same) keeps order[0] in
            // the top-left quarter, and the transpose brings it back under
            // the diagonal: so some optimal layout has both order[0] in the
            // triangle and a node in row 0 and one in column 0.
            // On a rectangle only the mirrors and the half turn remain (and
            // with pins, those that keep every pin): firstCells_ holds what
            // they leave; the translate to row 0 and column 0 keeps order[0]
            // in the top-left quarter, as on the square. Pins forbid it.
            if (depth < pinnedCount_ && cell != pinnedCell_[node]) continue;
            if (depth == pinnedCount_ &&
                (squareRule_ ? !(row <= column && column <= half) : !firstCells_[static_cast<std::size_t>(cell)]))
                continue;
            if (depth == 0 && firstLeads_ && row > 0) continue;
            if (pinnedCount_ == 0 && afterThis == 0 &&
                (std::min(minRow, row) > 0 || std::min(minColumn, column) > 0))
                continue;
            if (twin >= 0 && cell < cellOf_[twin]) continue;
            if (std::any_of(cellAfter_[node].begin(), cellAfter_[node].end(),
                            [&](int earlier) { return cell < cellOf_[earlier]; }))
                continue;
            const double childBound =
                std::max({bound, placedCost + duals_.dualValue + duals_.reduced(cost_.data(), f, 0, j),
                          apart + edgesCost_[j]});
            if (mayImprove(childBound)) children.push_back({cell, childBound, edgesCost_[j]});
        }
        std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.bound < b.bound || (a.bound == b.bound && a.cell < b.cell);
        });
    }

    void explore(int depth, double placedCost, int minRow, int minColumn, double inherited) {
        ++nodes_;
        if (tree_.request.progress && nodes_ % kNodesPerProgress == 0)
            tree_.request.progress->addMoves(kNodesPerProgress);
        if (tree_.stopRequested()) {
            keepOpen(inherited);
            return;
        }
        if (depth == n_) {
            tree_.offer(placedCost, cellOf_);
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
            explore(depth + 1, placedCost + child.edgesCost, std::min(minRow, grid_.rowOf(child.cell)),
                    std::min(minColumn, grid_.columnOf(child.cell)), child.bound);
            nodeAt_[child.cell] = kEmptyCell;
            cellOf_[node] = kEmptyCell;
            if (tree_.stopped()) {
                if (k + 1 < children.size()) keepOpen(children[k + 1].bound);
                return;
            }
        }
    }
};

}  // namespace

ExactOutcome exactSearch(const SparseGraph& graph, const ExactRequest& request) {
    SharedTree tree(graph, request);
    const int threads = threadCount(request.threads);
    long long nodes = 0;
    // The top levels, breadth first, until there are subtrees enough to keep
    // every thread busy; one thread takes the whole tree as one subtree.
    std::vector<Subtree> subtrees{{{}, 0.0, tree.grid.rows, tree.grid.columns, request.knownBound}};
    {
        BranchAndBound top(tree);
        const std::size_t wanted = threads > 1 ? static_cast<std::size_t>(threads) * kSubtreesPerThread : 1;
        std::vector<Subtree> next;
        while (!subtrees.empty() && subtrees.size() < wanted &&
               static_cast<int>(subtrees.front().cells.size()) < tree.n - 1) {
            next.clear();
            for (Subtree& subtree : subtrees) {
                // After a stop the subtrees not yet branched stay open as they are.
                if (tree.stopRequested()) next.push_back(std::move(subtree));
                else if (tree.mayImprove(subtree.bound)) top.branch(subtree, next);
            }
            subtrees.swap(next);
            if (tree.stopped()) break;
        }
        nodes += top.nodes();
    }
    std::sort(subtrees.begin(), subtrees.end(),
              [](const Subtree& a, const Subtree& b) { return a.bound < b.bound; });

    // Every subtree is taken once; after a stop the rest are only counted
    // as open, with their bounds.
    std::atomic<std::size_t> nextSubtree{0};
    std::vector<BranchAndBound> workers(static_cast<std::size_t>(threads), BranchAndBound(tree));
    // For the progress: the bound of the subtree each thread searches. The
    // subtrees are taken in order of bound, so the least of these bounds
    // every layout not yet ruled out.
    std::vector<std::atomic<double>> searching(static_cast<std::size_t>(threads));
    for (std::atomic<double>& bound : searching) bound.store(std::numeric_limits<double>::infinity());
    auto reportOpenBound = [&] {
        double least = std::numeric_limits<double>::infinity();
        for (const std::atomic<double>& bound : searching) least = std::min(least, bound.load());
        if (least == std::numeric_limits<double>::infinity()) return;
        const double lowered = tree.lowered(least);
        request.progress->setBound(std::min(tree.bestCost(), tree.whole ? std::ceil(lowered) : lowered));
    };
    // A subtree is taken and its bound noted in one step, so that no thread
    // sees a later subtree's bound while an earlier one is unnoted.
    std::mutex taking;
    auto take = [&](int thread) {
        if (!request.progress) return nextSubtree++;
        std::lock_guard<std::mutex> lock(taking);
        const std::size_t k = nextSubtree++;
        if (k < subtrees.size()) searching[static_cast<std::size_t>(thread)].store(subtrees[k].bound);
        reportOpenBound();
        return k;
    };
    auto work = [&](int thread) {
        BranchAndBound& worker = workers[static_cast<std::size_t>(thread)];
        for (std::size_t k = take(thread); k < subtrees.size(); k = take(thread)) {
            const Subtree& subtree = subtrees[k];
            if (tree.stopped()) worker.keepOpen(subtree.bound);
            else if (tree.mayImprove(subtree.bound)) worker.search(subtree);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& thread : pool) thread.join();

    double openBound = std::numeric_limits<double>::infinity();
    for (const BranchAndBound& worker : workers) {
        nodes += worker.nodes();
        openBound = std::min(openBound, worker.openBound());
    }
    ExactOutcome outcome;
    outcome.cells = tree.best();
    outcome.cost = tree.bestCost();
    outcome.nodes = nodes;
    outcome.end = tree.end();
    double treeBound = outcome.cost;
    if (outcome.end != ExactEnd::Proven) {
        treeBound = std::min(outcome.cost, tree.lowered(openBound));
        if (tree.whole) treeBound = std::ceil(treeBound);
    }
    outcome.treeBound = treeBound >= request.knownBound;
    outcome.lowerBound = std::max(treeBound, request.knownBound);
    return outcome;
}

}  // namespace gridlp::search
