// A layout read back from a solution: the cell of every real node, checked,
// and its cost recomputed from the graph.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "input/graph_input.h"
#include "solving/solution.h"

namespace gridlp::cli {

struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};

struct Layout {
    int rows = 0;             // the grid: rows x columns cells
    int columns = 0;
    std::vector<Cell> cells;  // one per real node, in node order
    std::vector<char> pinned; // nonzero for a node pinned to its cell; empty: none

    bool square() const { return rows == columns; }
    bool isPinned(std::size_t node) const { return node < pinned.size() && pinned[node]; }
};

// A solution that is no valid layout of the graph: a node on no cell or on
// two, two nodes on one cell, a cell outside the grid.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Maps the x_<v>_<r>_<c> values of the real nodes to cells: a value above
// 0.5 means placed. Dummy nodes (v >= n) are ignored. Throws LayoutError.
// The grid is the run's rows x columns; 0 x 0: the model's square grid.
Layout layoutFromSolution(const SolverSolution& solution, const GraphInput& graph, int rows = 0, int columns = 0);

// Sum over the edges (i < j, weight at least 0.5 above the diagonal) of the
// weight times the grid distance, as the model's objective counts it.
double layoutCost(const Layout& layout, const GraphInput& graph);

// True when this lower bound on every layout's cost proves the layout
// optimal: bound >= its cost, exactly. When every edge weight of the model
// is a whole number, so is every layout's cost, and a bound b proves
// ceil(b): the cost is then summed and compared as a whole number (a
// rounding of the bound no looser than that is safe for any bound).
bool provesOptimal(const Layout& layout, const GraphInput& graph, double bound);

// The edges of the graph as the model sees them: i < j, weight >= 0.5.
struct Edge {
    int from = 0;
    int to = 0;
    double weight = 0.0;
};
std::vector<Edge> modelEdges(const GraphInput& graph);

// The model states each weight to 6 significant digits, so a layout it
// proves optimal is optimal for those only. "" when every edge weight reads the
// same in 6 digits, else a note naming the first that does not:
// "the model states weights to 6 significant digits (123456789.123 as
// 1.23457e+08); a solver's proof holds for those, not for these weights".
std::string roundedWeightsNote(const GraphInput& graph);

}  // namespace gridlp::cli
