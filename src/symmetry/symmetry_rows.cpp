#include "lpwriter/terms.h"
#include "symmetry/row_generators.h"
#include "symmetry/symmetry_plan.h"
#include "symmetry/symmetry_steps.h"

namespace gridlp {

namespace {

// +x_0_0_0 +x_1_0_0 ... +x_0_1_0 ... >= 1   (some real node in column 0)
// +x_0_0_0 +x_1_0_0 ... +x_0_0_1 ... >= 1   (some real node in row 0)
// Every real node is named: a node left out could sit alone at the border
// while the others are pushed into the same corner, cutting off the optimum.
void writeAnchorRows(LineWriter& out, int realNodes, GridShape shape) {
    for (int r = 0; r < shape.rows; ++r)
        for (int v = 0; v < realNodes; ++v)
            placementTerm<"+">(out, v, r, 0).character(' ');
    out.text(">= 1");
    out.endLine();
    for (int c = 0; c < shape.columns; ++c)
        for (int v = 0; v < realNodes; ++v)
            placementTerm<"+">(out, v, 0, c).character(' ');
    out.text(">= 1");
    out.endLine();
}

}  // namespace

void writeSymmetryRows(LineWriter& out, Graph& graph) {
    const SymmetryPlan plan = planSymmetryRows(graph);
    const GridShape shape = graph.shape;
    if (plan.anchorRows) writeAnchorRows(out, graph.nodeCount, shape);
    for (int v = 0; v < graph.totalNodes; ++v)
        if (plan.chains.next[v] >= 0)
            out.textLine(pairOrderRows(v, plan.chains.next[v], shape.rows, shape.columns));
    if (plan.rotationNode >= 0)
        out.textLine(confinementRow(plan.rotationNode, plan.rotationCells, shape.columns));
}

}  // namespace gridlp
