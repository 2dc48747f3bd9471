// Which symmetry rows a run writes for its graph: the anchor rows, the
// pair-ordering rows along each twin chain and the rotation row. The writer
// and the orientation of a start layout read the same plan, so that a start
// meets exactly the rows in the file.
#pragma once

#include "graph/graph.h"
#include "symmetry/twin_classes.h"

namespace gridlp {

struct SymmetryPlan {
    // Some real node in column 0 and some in row 0.
    bool anchorRows = false;
    // Row-major order along each chain (dummy nodes included).
    TwinChains chains;
    // The real node kept in the top-left eighth of the grid; -1 for none.
    int rotationNode = -1;
};

// Last grid row of the upper half, the middle row included on an odd side:
// the rotation row confines its node to the cells with column <= row <= it.
int lastQuadrantRow(int side);

// Sorts the real nodes' neighbour lists (twin detection reads them in
// order) and works out the plan.
SymmetryPlan planSymmetryRows(Graph& graph);

}  // namespace gridlp
