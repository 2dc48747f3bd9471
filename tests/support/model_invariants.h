// Structural checks on a whole model file in the exact dialect, independent
// of which families wrote its rows: the sections stand in order, every line
// is ended, every variable a row names is declared by the closing sections
// (or is the placement variable of a dummy node), and no name carries a node
// or grid index outside the run's graph.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gridlp::testing {

// Side of the grid for n nodes, worked out from the sizing rule on its own
// (not through the library) so that a check against it can disagree.
int expectedGridSide(int nodeCount);

// The first violation found in text, or nullopt when the model is sound for
// nodeCount real nodes with or without dummy nodes filling the grid.
std::optional<std::string> modelViolation(std::string_view text, int nodeCount, bool fillGrid);

}  // namespace gridlp::testing
