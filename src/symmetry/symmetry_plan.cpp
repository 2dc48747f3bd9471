#include "symmetry/symmetry_plan.h"

#include "graph/grid_symmetries.h"

namespace gridlp {

int lastQuadrantRow(int side) { return side % 2 == 0 ? side / 2 - 1 : (side - 1) / 2; }

SymmetryPlan planSymmetryRows(Graph& graph) {
    const int realNodes = graph.nodeCount;
    const GridShape shape = graph.shape;
    SymmetryPlan plan;
    // A layout that leaves a row and a column free can be shifted; the anchors
    // keep the copy that touches row 0 and column 0. A pinned node cannot move.
    plan.anchorRows = !graph.hasPins() && realNodes > 0 &&
                      static_cast<long long>(shape.rows - 1) * (shape.columns - 1) > realNodes;

    for (int v = 0; v < realNodes; ++v) graph.neighbours[v].sort();
    plan.chains = findTwinChains(graph);

    // A node without twins stays put when twins are ordered, so it can carry
    // the row against the rotations and reflections of the grid; a pinned
    // node is never moved by the symmetries kept, so it cannot.
    plan.symmetries = symmetriesKeepingPins(shape, graph.pinnedCell);
    if (plan.symmetries.size() < 2) return plan;
    for (int v = 0; v < realNodes; ++v) {
        if (!plan.chains.hasTwin[v] && !graph.isPinned(v)) {
            plan.rotationNode = v;
            break;
        }
    }
    if (plan.rotationNode >= 0)
        plan.rotationCells = orbitRepresentatives(shape, plan.symmetries, OrbitCell::LeastColumnThenRow);
    return plan;
}

}  // namespace gridlp
