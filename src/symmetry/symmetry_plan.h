// Which symmetry rows a run writes for its graph: the anchor rows, the
// pair-ordering rows along each twin chain and the rotation row. The writer
// and the orientation of a start layout read the same plan, so that a start
// meets exactly the rows in the file.
#pragma once

#include "graph/graph.h"
#include "symmetry/twin_classes.h"

namespace gridlp {

struct SymmetryPlan {
    // Some real node in column 0 and some in row 0. Never with pins: a shift
    // moves them.
    bool anchorRows = false;
    // Row-major order along each chain (dummy nodes included, pinned nodes
    // never: they cannot trade cells).
    TwinChains chains;
    // The grid's symmetries that keep every pin, identity first.
    std::vector<int> symmetries;
    // The real node confined to one cell of each orbit of those symmetries
    // (the top-left eighth of the square, the top-left quarter of a
    // rectangle); -1 for none, and always -1 when only the identity is kept.
    int rotationNode = -1;
    // The cells it is confined to, row-major.
    std::vector<int> rotationCells;
};

// Last grid row of the upper half, the middle row included on an odd side:
// the rotation row confines its node to the cells with column <= row <= it.
int lastQuadrantRow(int side);

// Sorts the real nodes' neighbour lists (twin detection reads them in
// order) and works out the plan.
SymmetryPlan planSymmetryRows(Graph& graph);

}  // namespace gridlp
