// Exhaustive search over the layouts of a small graph, for tests that check
// rows against every placement: a row family may cut away layouts, but the
// least cost over the layouts it keeps must stay the least cost over all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/lp_rows.h"
#include "support/model_text.h"

namespace gridlp::testing {

// A placement: cells[v] = row * side + column of node v, all distinct.
using Cells = std::vector<int>;

// Calls visit for every injective placement of `nodes` nodes on the
// side x side grid, in lexicographic order of the cell lists.
void forEachPlacement(int nodes, int side, const std::function<void(const Cells&)>& visit);

// The objective of a layout of the matrix's nodes: over the pairs i < j, the
// weight above the diagonal times the Manhattan distance of the two cells.
// Weights below 0.5, and NaN, count 0 as in the model's objective.
double layoutCost(const Matrix& weights, int side, const Cells& cells);

using LayoutFilter = std::function<bool(const Cells&)>;

struct BestLayout {
    double cost = 0.0;
    Cells cells;
};

// The least-cost placement of the matrix's nodes among those that pass keep
// (all of them when keep is empty); nullopt when none passes. keep is asked
// in ascending order of cost and only until it first says yes, so an
// expensive filter costs little when an optimal layout passes.
std::optional<BestLayout> leastCost(const Matrix& weights, int side, const LayoutFilter& keep = {});

// Completes a placement of real nodes with totalNodes - cells.size() dummy
// nodes on the free cells, the lowest dummy index on the first free cell in
// row-major order.
Cells withDummiesInCellOrder(const Cells& real, int side, int totalNodes);

// Rows prepared for quick evaluation on many placements: x_v_r_c is 1 on the
// cell of node v and 0 elsewhere, d_i_j is the Manhattan distance of i and j.
class PlacementRows {
public:
    // Throws std::invalid_argument on a variable that is neither, or that
    // names a node or cell outside the grid.
    PlacementRows(const std::vector<LpRow>& rows, int side, int nodes);

    // Index of the first row the placement violates, -1 when all hold.
    int firstViolated(const Cells& cells) const;
    bool allHold(const Cells& cells) const { return firstViolated(cells) < 0; }
    std::size_t size() const { return rows_.size(); }

private:
    struct DistanceTerm {
        int i, j;
        double coefficient;
    };
    struct Row {
        std::vector<double> placement;  // nodes x cells, coefficient of x_v_cell
        std::vector<DistanceTerm> distances;
        char relation;                  // '<', '>' or '='
        double rhs;
    };
    int side_;
    int nodes_;
    std::vector<Row> rows_;
};

// The rows a run adds after the placement and distance rows: the model's rows
// under options, less the rows of the same run in the base model (cutMode 1,
// every switch off), which must come first unchanged.
std::vector<std::string> rowsBeyondBaseModel(const Matrix& matrix, const RunOptions& options);

}  // namespace gridlp::testing
