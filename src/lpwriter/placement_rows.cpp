#include "lpwriter/model_steps.h"
#include "lpwriter/terms.h"

namespace gridlp {

// + x_v_0_0 + x_v_0_1 ... = 1            (assignment row, one per node)
// + x_0_r_c + x_1_r_c ... <= 1 (or = 1)  (cell row, one per cell)
void writePlacementRows(LineWriter& out, const Graph& graph) {
    const int side = graph.gridSide;
    const int total = graph.totalNodes;
    for (int v = 0; v < total; ++v) {
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                placementTerm<"+ ">(out, v, r, c).character(' ');
            }
        }
        out.text("= 1");
        out.endLine();
    }
    const std::string_view cellBound = graph.fillGrid ? "= 1" : "<= 1";
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            for (int v = 0; v < total; ++v) {
                placementTerm<"+ ">(out, v, r, c).character(' ');
            }
            out.text(cellBound);
            out.endLine();
        }
    }
}

}  // namespace gridlp
