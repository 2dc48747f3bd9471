#include "symmetry/symmetry_plan.h"

namespace gridlp {

int lastQuadrantRow(int side) { return side % 2 == 0 ? side / 2 - 1 : (side - 1) / 2; }

SymmetryPlan planSymmetryRows(Graph& graph) {
    const int realNodes = graph.nodeCount;
    const int side = graph.gridSide;
    SymmetryPlan plan;
    // A layout that leaves a row and a column free can be shifted; the anchors
    // keep the copy that touches row 0 and column 0.
    plan.anchorRows = realNodes > 0 && (side - 1) * (side - 1) > realNodes;

    for (int v = 0; v < realNodes; ++v) graph.neighbours[v].sort();
    plan.chains = findTwinChains(graph);

    // A node without twins stays put when twins are ordered, so it can carry
    // the row against the rotations and reflections of the grid.
    for (int v = 0; v < realNodes; ++v) {
        if (!plan.chains.hasTwin[v]) {
            plan.rotationNode = v;
            break;
        }
    }
    return plan;
}

}  // namespace gridlp
