/*
 * Turns a layout of the real nodes into a full assignment of cells that meets the symmetry rows of
 * the plan. Without a plan the real cells are kept and only the dummy nodes are added. With one,
 * orientStart tries the kept symmetries in order and, for each, the shifts that stay on the grid.
 * Every candidate is completed with dummies, has its twins put in order and is then tested; the
 * first to pass is returned.
 */
#include "symmetry/start_orientation.h"

#include <algorithm>
#include <climits>

#include "graph/grid_symmetries.h"

namespace gridlp {

namespace {

// Dummy nodes take the free cells in row-major order.
void placeDummies(const Graph& graph, std::vector<int>& cells) {
    // The real nodes' cells must already be in place, since the dummies are fitted around them. On
    // a 2 x 2 grid with real nodes on cells 1 and 2, the dummies get 0 and 3.
    std::vector<bool> taken(static_cast<std::size_t>(graph.shape.cellCount()), false);
    for (int v = 0; v < graph.nodeCount; ++v) taken[static_cast<std::size_t>(cells[v])] = true;
    int next = 0;
    for (int v = graph.nodeCount; v < graph.totalNodes; ++v) {
        while (taken[static_cast<std::size_t>(next)]) ++next;
        cells[v] = next++;
    }
}

// Twins trade cells at no cost: give the cells of each chain to its members
// in index order, row-major, as the pair-ordering rows ask.
void orderTwins(const TwinChains& chains, std::vector<int>& cells) {
    const int total = static_cast<int>(cells.size());
    // Marks the nodes that follow another in a chain, so that each chain is handled once, from its
    // head.
    std::vector<bool> inner(static_cast<std::size_t>(total), false);
    for (int v = 0; v < total; ++v)
        if (chains.next[v] >= 0) inner[static_cast<std::size_t>(chains.next[v])] = true;
    std::vector<int> members, memberCells;
    for (int head = 0; head < total; ++head) {
        if (inner[head] || chains.next[head] < 0) continue;
        members.clear();
        memberCells.clear();
        for (int v = head; v >= 0; v = chains.next[v]) {
            members.push_back(v);
            memberCells.push_back(cells[v]);
        }
        // Only the owners change, never the set of cells: a chain 1, 4, 6 on cells 7, 2, 5 ends on
        // 2, 5, 7.
        std::sort(memberCells.begin(), memberCells.end());
        for (std::size_t k = 0; k < members.size(); ++k) cells[members[k]] = memberCells[k];
    }
}

bool anchorsHold(const Graph& graph, const std::vector<int>& cells) {
    bool inColumn0 = false, inRow0 = false;
    for (int v = 0; v < graph.nodeCount; ++v) {
        inColumn0 = inColumn0 || graph.shape.columnOf(cells[v]) == 0;
        inRow0 = inRow0 || graph.shape.rowOf(cells[v]) == 0;
    }
    return inColumn0 && inRow0;
}

// +x_k_r_c ... =1 over the plan's cells.
bool rotationHolds(const SymmetryPlan& plan, int cell) {
    // The search relies on the plan listing these cells in ascending order.
    return std::binary_search(plan.rotationCells.begin(), plan.rotationCells.end(), cell);
}

// The pair-ordering rows need no test here, because orderTwins has just made them hold.
bool symmetryRowsHold(const Graph& graph, const SymmetryPlan& plan, const std::vector<int>& cells) {
    if (plan.anchorRows && !anchorsHold(graph, cells)) return false;
    if (plan.rotationNode >= 0 && !rotationHolds(plan, cells[plan.rotationNode])) return false;
    return true;
}

}  // namespace

std::optional<std::vector<int>> orientStart(const Graph& graph, const SymmetryPlan* plan,
                                            const std::vector<int>& realCells) {
    const GridShape shape = graph.shape;
    std::vector<int> cells(static_cast<std::size_t>(graph.totalNodes), 0);
    if (!plan) {
        std::copy(realCells.begin(), realCells.end(), cells.begin());
        placeDummies(graph, cells);
        return cells;
    }
    // Pins rule out every shift; without them the anchors ask for one.
    const bool shifts = !graph.hasPins();
    std::vector<int> moved(realCells.size());
    for (const int symmetry : plan->symmetries) {
        int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
        for (std::size_t v = 0; v < realCells.size(); ++v) {
            moved[v] = symmetryImage(realCells[v], symmetry, shape);
            top = std::min(top, shape.rowOf(moved[v])), bottom = std::max(bottom, shape.rowOf(moved[v]));
            left = std::min(left, shape.columnOf(moved[v])), right = std::max(right, shape.columnOf(moved[v]));
        }
        // With no real nodes the extremes still hold INT_MAX and INT_MIN, and the loop bounds
        // below would overflow.
        if (realCells.empty() || !shifts) top = bottom = left = right = 0;
        // With pins the box is the whole grid, which leaves 0 as the only shift both ways.
        if (!shifts) bottom = shape.rows - 1, right = shape.columns - 1;
        // Every shift that keeps the layout on the grid, the one into the
        // top-left corner first.
        for (int down = -top; down <= shape.rows - 1 - bottom; ++down) {
            for (int across = -left; across <= shape.columns - 1 - right; ++across) {
                // The loop bounds keep columns from wrapping into the next row. With 5 columns,
                // cell 7 (row 1, column 2) moved by down -1 and across 1 becomes 7 - 5 + 1 = 3.
                for (std::size_t v = 0; v < realCells.size(); ++v)
                    cells[v] = moved[v] + down * shape.columns + across;
                placeDummies(graph, cells);
                // Chains may hold dummy nodes, so these need cells first; the test comes last
                // because a trade can move a real node.
                orderTwins(plan->chains, cells);
                if (symmetryRowsHold(graph, *plan, cells)) return cells;
            }
        }
    }
    return std::nullopt;
}

}  // namespace gridlp
