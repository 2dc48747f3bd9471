// A layout handed to a solver as its start must satisfy every row of the
// model, the symmetry rows included, or the solver drops it. This moves a
// layout, at the same cost, into the orientation those rows keep.
#pragma once

#include <optional>
#include <vector>

#include "graph/graph.h"
#include "symmetry/symmetry_plan.h"

namespace gridlp {

// realCells: the cell (row * columns + column) of every real node, distinct,
// inside the grid and on its pin where it has one. plan: the symmetry rows
// the model writes, or null when it writes none. Returns the cell of every
// node of the graph (real, then the dummy nodes that fill the grid), or
// nullopt when no symmetry the plan keeps, shift (without pins) and
// reordering of twins brings the layout into the kept orientation.
std::optional<std::vector<int>> orientStart(const Graph& graph, const SymmetryPlan* plan,
                                            const std::vector<int>& realCells);

}  // namespace gridlp
