#include "symmetry/start_orientation.h"

#include <algorithm>
#include <climits>

namespace gridlp {

namespace {

struct GridCell {
    int row = 0;
    int column = 0;
};

// One of the eight symmetries of the square: an optional transpose, then
// optional mirrors of the rows and of the columns.
GridCell transformed(GridCell cell, int symmetry, int side) {
    if (symmetry & 1) std::swap(cell.row, cell.column);
    if (symmetry & 2) cell.row = side - 1 - cell.row;
    if (symmetry & 4) cell.column = side - 1 - cell.column;
    return cell;
}

// Dummy nodes take the free cells in row-major order.
void placeDummies(const Graph& graph, std::vector<int>& cells) {
    const int side = graph.gridSide;
    std::vector<bool> taken(static_cast<std::size_t>(side) * side, false);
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
        std::sort(memberCells.begin(), memberCells.end());
        for (std::size_t k = 0; k < members.size(); ++k) cells[members[k]] = memberCells[k];
    }
}

bool anchorsHold(const Graph& graph, const std::vector<int>& cells) {
    bool inColumn0 = false, inRow0 = false;
    for (int v = 0; v < graph.nodeCount; ++v) {
        inColumn0 = inColumn0 || cells[v] % graph.gridSide == 0;
        inRow0 = inRow0 || cells[v] / graph.gridSide == 0;
    }
    return inColumn0 && inRow0;
}

// +x_k_r_c ... =1 over the cells with column <= row <= the last quadrant row.
bool rotationHolds(int side, int cell) {
    const int row = cell / side, column = cell % side;
    return column <= row && row <= lastQuadrantRow(side);
}

bool symmetryRowsHold(const Graph& graph, const SymmetryPlan& plan, const std::vector<int>& cells) {
    if (plan.anchorRows && !anchorsHold(graph, cells)) return false;
    if (plan.rotationNode >= 0 && !rotationHolds(graph.gridSide, cells[plan.rotationNode])) return false;
    return true;
}

}  // namespace

std::optional<std::vector<int>> orientStart(const Graph& graph, const SymmetryPlan* plan,
                                            const std::vector<int>& realCells) {
    const int side = graph.gridSide;
    std::vector<int> cells(static_cast<std::size_t>(graph.totalNodes), 0);
    if (!plan) {
        std::copy(realCells.begin(), realCells.end(), cells.begin());
        placeDummies(graph, cells);
        return cells;
    }
    std::vector<GridCell> moved(realCells.size());
    for (int symmetry = 0; symmetry < 8; ++symmetry) {
        int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
        for (std::size_t v = 0; v < realCells.size(); ++v) {
            moved[v] = transformed({realCells[v] / side, realCells[v] % side}, symmetry, side);
            top = std::min(top, moved[v].row), bottom = std::max(bottom, moved[v].row);
            left = std::min(left, moved[v].column), right = std::max(right, moved[v].column);
        }
        if (realCells.empty()) top = bottom = left = right = 0;
        // Every shift that keeps the layout on the grid, the one into the
        // top-left corner first.
        for (int down = -top; down <= side - 1 - bottom; ++down) {
            for (int across = -left; across <= side - 1 - right; ++across) {
                for (std::size_t v = 0; v < realCells.size(); ++v)
                    cells[v] = (moved[v].row + down) * side + moved[v].column + across;
                placeDummies(graph, cells);
                orderTwins(plan->chains, cells);
                if (symmetryRowsHold(graph, *plan, cells)) return cells;
            }
        }
    }
    return std::nullopt;
}

}  // namespace gridlp
