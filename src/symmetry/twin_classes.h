// Twins: nodes that can trade cells in any layout without changing its cost,
// because they have the same neighbours apart from each other and the same
// objective weight to every other node. Being twins is an equivalence, so
// the nodes fall into classes; each class is kept as the chain of its members
// in ascending order.
#pragma once

#include <vector>

#include "graph/graph.h"

namespace gridlp {

// True when i and j are twins. Reads the neighbour lists, which must be
// ascending, without copying them.
bool areTwins(const Graph& graph, int i, int j);

struct TwinChains {
    // Next larger member of the node's class, -1 for the largest member and
    // for a node without twins.
    std::vector<int> next;
    // False for a node that is alone in its class.
    std::vector<bool> hasTwin;
};

// The twin classes of all N nodes, dummy nodes included.
TwinChains findTwinChains(const Graph& graph);

}  // namespace gridlp
