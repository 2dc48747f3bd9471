#include "entry/optional_steps.h"
#include "gridlp/gridlp.h"
#include "symmetry/twin_classes.h"

namespace gridlp {

namespace {

// +x_0_0_0 +x_1_0_0 ... +x_0_1_0 ... >= 1   (some real node in column 0)
// +x_0_0_0 +x_1_0_0 ... +x_0_0_1 ... >= 1   (some real node in row 0)
// Every real node is named: a node left out could sit alone at the border
// while the others are pushed into the same corner, cutting off the optimum.
void writeAnchorRows(LineWriter& out, int realNodes, int side) {
    for (int r = 0; r < side; ++r)
        for (int v = 0; v < realNodes; ++v)
            out.text("+x_").number(v).character('_').number(r).text("_0 ");
    out.text(">= 1");
    out.endLine();
    for (int c = 0; c < side; ++c)
        for (int v = 0; v < realNodes; ++v)
            out.text("+x_").number(v).text("_0_").number(c).character(' ');
    out.text(">= 1");
    out.endLine();
}

}  // namespace

void writeSymmetryRows(LineWriter& out, Graph& graph) {
    const int realNodes = graph.nodeCount;
    const int side = graph.gridSide;

    // A layout that leaves a row and a column free can be shifted; the anchors
    // keep the copy that touches row 0 and column 0.
    if (realNodes > 0 && (side - 1) * (side - 1) > realNodes) writeAnchorRows(out, realNodes, side);

    for (int v = 0; v < realNodes; ++v) graph.neighbours[v].sort();

    const TwinChains chains = findTwinChains(graph);
    for (int v = 0; v < graph.totalNodes; ++v)
        if (chains.next[v] >= 0) out.textLine(gen_symPairConstraint(v, chains.next[v]));

    // A node without twins stays put when twins are ordered, so it can carry
    // the row against the rotations and reflections of the grid.
    for (int v = 0; v < realNodes; ++v) {
        if (!chains.hasTwin[v]) {
            out.textLine(gen_symForbidRotation(v));
            break;
        }
    }
}

}  // namespace gridlp
