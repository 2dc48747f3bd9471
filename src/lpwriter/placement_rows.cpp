#include "lpwriter/model_steps.h"
#include "lpwriter/terms.h"

namespace gridlp {

// + x_v_0_0 + x_v_0_1 ... = 1            (assignment row, one per node)
// + x_0_r_c + x_1_r_c ... <= 1 (or = 1)  (cell row, one per cell)
// + x_v_r_c = 1                           (pin row, one per pinned node)
void writePlacementRows(LineWriter& out, const Graph& graph) {
    const int rows = graph.shape.rows;
    const int columns = graph.shape.columns;
    const int total = graph.totalNodes;
    for (int v = 0; v < total; ++v) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                placementTerm<"+ ">(out, v, r, c).character(' ');
            }
        }
        out.text("= 1");
        out.endLine();
    }
    const std::string_view cellBound = graph.fillGrid ? "= 1" : "<= 1";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            for (int v = 0; v < total; ++v) {
                placementTerm<"+ ">(out, v, r, c).character(' ');
            }
            out.text(cellBound);
            out.endLine();
        }
    }
    // A pin is a row rather than a bound: HiGHS, CBC and GLPK all read rows
    // alike, while a bound on a variable that "Binaries" declares later is
    // read differently by some of them.
    for (int v = 0; v < graph.nodeCount; ++v) {
        if (!graph.isPinned(v)) continue;
        const int cell = graph.pinnedCell[static_cast<std::size_t>(v)];
        placementTerm<"+ ">(out, v, graph.shape.rowOf(cell), graph.shape.columnOf(cell)).text(" = 1");
        out.endLine();
    }
}

}  // namespace gridlp
