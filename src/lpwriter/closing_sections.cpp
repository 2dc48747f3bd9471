#include "lpwriter/model_steps.h"
#include "lpwriter/terms.h"

namespace gridlp {

// 1 <= d_i_j / d_i_j <= 2*iMax-2, then the integer and binary declarations.
void writeClosingSections(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    const int side = graph.gridSide;
    out.text("Bounds");
    out.endLine();
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            distanceTerm<"1 <= ">(out, i, j);
            out.endLine();
            distanceTerm<"">(out, i, j).text(" <= ").number(2 * side - 2);
            out.endLine();
        }
    }
    out.text("Integers");
    out.endLine();
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            distanceTerm<"">(out, i, j);
            out.endLine();
        }
    }
    out.text("Binaries");
    out.endLine();
    for (int v = 0; v < n; ++v) {
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                placementTerm<"">(out, v, r, c);
                out.endLine();
            }
        }
    }
    out.text("End");
    out.endLine();
}

}  // namespace gridlp
