// The columns (variables) of the model in the order they first appear in its
// file, the order a solver that numbers columns reports them in.
#pragma once

#include <functional>
#include <string>

#include "graph/graph.h"

namespace gridlp {

// The objective's d_i_j, every x_v_r_c, then the remaining d_i_j. The
// portable dialect starts an objective without terms with x_0_0_0, which is
// then the first column (with no node, the only one).
void forEachModelColumn(const Graph& graph, bool portable, const std::function<void(const std::string&)>& column);

}  // namespace gridlp
