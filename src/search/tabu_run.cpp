/*
 * Walks from layout to layout by repeatedly making the cheapest swap it permits, even one that
 * raises the cost, while a table of tabu steps keeps items from going straight back. The dense
 * problem is only read; a run owns its permutation, running cost and table of swap deltas, which
 * must agree before each swap. restart() has to come first, since it fills all three; perturb()
 * may follow, and step() then scans the table, swaps and updates it. The step counter runs on
 * through restarts, and tabu entries are measured against it.
 */
#include "search/tabu_run.h"

#include <algorithm>
#include <limits>

#include "search/lower_bound.h"

namespace gridlp::search {

namespace {

// Steps between looks at the clock and the cancel flag: a step costs at
// least a few thousand pair updates here.
constexpr long long kCheckInterval = 8;

}  // namespace

DenseLayoutProblem::DenseLayoutProblem(const SparseGraph& graph, GridShape grid, const std::vector<char>& fixed)
    : nodeCount(graph.nodeCount), itemCount(static_cast<int>(grid.cellCount())) {
    const std::size_t items = static_cast<std::size_t>(itemCount);
    weight.assign(items * items, 0.0);
    for (int node = 0; node < nodeCount; ++node)
        for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k)
            weight[static_cast<std::size_t>(node) * items + graph.neighbours[k]] = graph.weights[k];
    distance.resize(items * items);
    for (int a = 0; a < itemCount; ++a)
        for (int b = 0; b < itemCount; ++b) distance[static_cast<std::size_t>(a) * items + b] = grid.distance(a, b);
    // Nodes go in ascending, then placeholders, so a < b as positions in movable implies a lower
    // item number too. The delta table, filled only for r < s, relies on this order.
    for (int node = 0; node < nodeCount; ++node)
        if (fixed.empty() || !fixed[node]) movable.push_back(node);
    movableNodes = static_cast<int>(movable.size());
    for (int item = nodeCount; item < itemCount; ++item) movable.push_back(item);
}

// Keeps a reference to the problem, which must outlive the run. All items sit on cell 0 until
// restart() places them.
TabuRun::TabuRun(const DenseLayoutProblem& problem, std::uint64_t seed)
    : problem_(problem),
      random_(seed),
      cellOf_(static_cast<std::size_t>(problem.itemCount)),
      delta_(static_cast<std::size_t>(problem.itemCount) * problem.itemCount, 0.0),
      tabuUntil_(static_cast<std::size_t>(problem.itemCount) * problem.itemCount, 0) {
    // Taillard's choices: a tenure drawn anew between 0.9 and 1.1 times the
    // size, and a move not made for a few size^2 steps made at once.
    const int size = static_cast<int>(problem.movable.size());
    // For 10 movable items the tenure lies between 9 and 11; the lower limits keep the range valid
    // for tiny sizes, where one item gives 1 to 2.
    tenureLow_ = std::max(1, size * 9 / 10);
    tenureHigh_ = std::max(tenureLow_ + 1, size * 11 / 10);
    aspiration_ = 2LL * size * size;
    drawTenure();
}

void TabuRun::drawTenure() { tenure_ = tenureLow_ + random_.below(tenureHigh_ - tenureLow_ + 1); }

// The node cells must be distinct and inside the grid: a shared cell would leave more free cells
// than placeholders, and the fill below would write past the end of cellOf_.
void TabuRun::restart(const std::vector<int>& nodeCells) {
    const int items = problem_.itemCount;
    std::vector<char> taken(static_cast<std::size_t>(items), 0);
    for (int node = 0; node < problem_.nodeCount; ++node) {
        cellOf_[node] = nodeCells[node];
        taken[nodeCells[node]] = 1;
    }
    int placeholder = problem_.nodeCount;
    for (int cell = 0; cell < items; ++cell)
        if (!taken[cell]) cellOf_[placeholder++] = cell;
    cost_ = freshCost();
    recomputeDeltas();
    // Stamped with the current step, not zero: late in a run, zero would make every pair look long
    // unmade and so override the tabu rule.
    std::fill(tabuUntil_.begin(), tabuUntil_.end(), steps_);
    bestCells_ = cellOf_;
    bestCost_ = cost_;
}

// Leaves the recorded best layout as it was; only the current one moves.
void TabuRun::perturb(int swaps) {
    const int size = static_cast<int>(problem_.movable.size());
    if (problem_.movableNodes == 0 || size < 2) return;
    for (int k = 0; k < swaps; ++k) {
        // The first item comes from the nodes at the front of movable, so two placeholders are
        // never paired. A draw of the same item twice still uses up one of the swaps.
        const int r = problem_.movable[random_.below(problem_.movableNodes)];
        const int s = problem_.movable[random_.below(size)];
        if (r == s) continue;
        // Computed directly, as the table is out of date until the end of the loop, and before the
        // cells are exchanged, because swapDelta reads the old ones.
        cost_ += swapDelta(r, s);
        std::swap(cellOf_[r], cellOf_[s]);
    }
    recomputeDeltas();
    std::fill(tabuUntil_.begin(), tabuUntil_.end(), steps_);
}

double TabuRun::freshCost() const {
    double sum = 0.0;
    for (int a = 0; a < problem_.nodeCount; ++a)
        for (int b = a + 1; b < problem_.nodeCount; ++b)
            sum += problem_.weightOf(a, b) * problem_.distanceOf(cellOf_[a], cellOf_[b]);
    return sum;
}

std::vector<int> TabuRun::bestNodeCells() const {
    return {bestCells_.begin(), bestCells_.begin() + problem_.nodeCount};
}

// sum over the other nodes k of (w(r,k) - w(s,k)) (d(s's cell, k's) - d(r's cell, k's)):
// the pair r, s itself keeps its distance.
double TabuRun::swapDelta(int r, int s) const {
    const int cellR = cellOf_[r], cellS = cellOf_[s];
    const int items = problem_.itemCount;
    const double* weightR = &problem_.weight[static_cast<std::size_t>(r) * items];
    const double* weightS = &problem_.weight[static_cast<std::size_t>(s) * items];
    const double* fromR = &problem_.distance[static_cast<std::size_t>(cellR) * items];
    const double* fromS = &problem_.distance[static_cast<std::size_t>(cellS) * items];
    double sum = 0.0;
    // Placeholders weigh nothing, so the nodes suffice. If k weighs 3 to r and 1 to s, at
    // distances 2 and 5, its term is (3 - 1) * (5 - 2) = 6: the cost goes from 11 to 17.
    for (int k = 0; k < problem_.nodeCount; ++k) {
        const int cell = cellOf_[k];
        sum += (weightR[k] - weightS[k]) * (fromS[cell] - fromR[cell]);
    }
    // The loop counted k = r and k = s too, each as -w(r,s) d(r, s).
    return sum + 2.0 * problem_.weightOf(r, s) * problem_.distanceOf(cellR, cellS);
}

void TabuRun::recomputeDeltas() {
    const std::vector<int>& movable = problem_.movable;
    const int size = static_cast<int>(movable.size());
    for (int a = 0; a < problem_.movableNodes; ++a)
        for (int b = a + 1; b < size; ++b) delta(movable[a], movable[b]) = swapDelta(movable[a], movable[b]);
}

// After r and s swapped, a pair i, j apart from them changes by Taillard's
// (w(i,r) - w(i,s) + w(j,s) - w(j,r)) (d(j,r) - d(j,s) + d(i,s) - d(i,r)),
// distances between the new cells; pairs with r or s are summed afresh.
void TabuRun::swap(int r, int s) {
    // The entry must be read before the cells change; the update below overwrites it with the
    // delta of swapping back.
    cost_ += delta(r, s);
    std::swap(cellOf_[r], cellOf_[s]);
    const std::vector<int>& movable = problem_.movable;
    const int size = static_cast<int>(movable.size());
    const int items = problem_.itemCount;
    const int cellR = cellOf_[r], cellS = cellOf_[s];
    const double* toR = &problem_.distance[static_cast<std::size_t>(cellR) * items];
    const double* toS = &problem_.distance[static_cast<std::size_t>(cellS) * items];
    const double* weightR = &problem_.weight[static_cast<std::size_t>(r) * items];
    const double* weightS = &problem_.weight[static_cast<std::size_t>(s) * items];
    for (int a = 0; a < problem_.movableNodes; ++a) {
        const int i = movable[a];
        const int cellI = cellOf_[i];
        // The parts of the formula that depend on i alone, taken out of the inner loop. Both
        // matrices are symmetric, so the rows of r and s serve for every i and j.
        const double weightI = weightR[i] - weightS[i];
        const double distanceI = toS[cellI] - toR[cellI];
        double* row = &delta_[static_cast<std::size_t>(i) * items];
        if (i == r || i == s) {
            for (int b = a + 1; b < size; ++b) row[movable[b]] = swapDelta(i, movable[b]);
            continue;
        }
        for (int b = a + 1; b < size; ++b) {
            const int j = movable[b];
            if (j == r || j == s) {
                row[j] = swapDelta(i, j);
                continue;
            }
            const int cellJ = cellOf_[j];
            // With w(i,r) = 2, the other weights 0, and new distances d(j,r) = 4, d(j,s) = 2,
            // d(i,s) = 3, d(i,r) = 1, the entry grows by 2 * (4 - 2 + 3 - 1) = 8.
            row[j] += (weightI - weightR[j] + weightS[j]) * (toR[cellJ] - toS[cellJ] + distanceI);
        }
    }
}

std::optional<RunEnd> TabuRun::step(long long steps, const SearchLimits& limits) {
    const std::vector<int>& movable = problem_.movable;
    const int size = static_cast<int>(movable.size());
    // Without a pair to swap this layout is the only one reachable, so the run ends at once.
    if (problem_.movableNodes == 0 || size < 2) return RunEnd::Bound;
    const long long end = steps_ + steps;
    while (steps_ < end) {
        if (steps_ % kCheckInterval == 0) {
            // The cancel flag may be absent, and a time limit of zero or less means none.
            if (limits.cancel && *limits.cancel) return RunEnd::Cancel;
            if (limits.timeLimit > 0.0 &&
                std::chrono::duration<double>(Clock::now() - limits.start).count() >= limits.timeLimit)
                return RunEnd::Time;
        }
        if (steps_ % (2LL * tenureHigh_) == 0) drawTenure();
        // The best allowed swap: one not tabu, or one that makes a new best
        // (aspiration), or, first of all, one not made for very long.
        double chosenDelta = std::numeric_limits<double>::infinity();
        int chosenR = -1, chosenS = -1;
        bool chosenAspired = false;
        // For 10 movable items aspiration_ is 200: at step 500, a pair whose two entries both lie
        // before step 300 counts as long unmade.
        const long long longAgo = steps_ - aspiration_;
        // The change a swap must undercut to set a record: with a best of 90 and a current cost of
        // 100, it must be below -10.
        const double newBest = bestCost_ - cost_;
        for (int a = 0; a < problem_.movableNodes; ++a) {
            const int r = movable[a];
            const int cellR = cellOf_[r];
            const double* row = &delta_[static_cast<std::size_t>(r) * problem_.itemCount];
            const long long* tabuR = &tabuUntil_[static_cast<std::size_t>(r) * problem_.itemCount];
            for (int b = a + 1; b < size; ++b) {
                const int s = movable[b];
                const double change = row[s];
                const long long untilR = tabuR[cellOf_[s]];
                const long long untilS = tabuUntil_[static_cast<std::size_t>(s) * problem_.itemCount + cellR];
                const bool aspired = (untilR < longAgo && untilS < longAgo) || change < newBest;
                // A swap is barred only when both items would return to cells they left recently;
                // one free item is enough.
                const bool allowed = untilR < steps_ || untilS < steps_;
                // The first aspired swap displaces an ordinary one even at a worse change, +2 over
                // -5, and from then on only a cheaper aspired swap replaces it. Ties keep the pair
                // found first.
                if (aspired ? (!chosenAspired || change < chosenDelta)
                            : (!chosenAspired && allowed && change < chosenDelta)) {
                    chosenDelta = change;
                    chosenR = r;
                    chosenS = s;
                    chosenAspired = aspired;
                }
            }
        }
        // Counted even when no swap follows, so that tabu entries expire and the loop ends.
        ++steps_;
        if (chosenR < 0) continue;  // every swap tabu: wait for the list to clear
        // The cells being left, read before swap() exchanges them.
        const int fromR = cellOf_[chosenR], fromS = cellOf_[chosenS];
        swap(chosenR, chosenS);
        // A swap made at step 100 with tenure 10 stamps 111, and the strict comparison above frees
        // the item for that cell from step 112.
        tabu(chosenR, fromR) = steps_ + tenure_;
        tabu(chosenS, fromS) = steps_ + tenure_;
        if (cost_ < bestCost_) {
            bestCost_ = cost_;
            bestCells_ = cellOf_;
            if (limits.progress) limits.progress->offerCost(bestCost_);
            // Sums drift: confirm with a fresh count before stopping.
            if (meetsBound(bestCost_, limits.lowerBound) && meetsBound(freshCost(), limits.lowerBound))
                return RunEnd::Bound;
        }
    }
    // All steps are used up and the run can go on: the next call continues from the same layout,
    // table and tabu list.
    return std::nullopt;
}

}  // namespace gridlp::search
