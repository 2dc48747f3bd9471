#include "lpwriter/model_steps.h"

namespace gridlp {

namespace {
void distanceName(LineWriter& out, int i, int j) {
    out.text("d_").number(i).character('_').number(j);
}
}  // namespace

// 1 <= d_i_j / d_i_j <= 2*iMax-2, then the integer and binary declarations.
void writeClosingSections(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    const int side = graph.gridSide;
    out.text("Bounds");
    out.endLine();
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            out.text("1 <= ");
            distanceName(out, i, j);
            out.endLine();
            distanceName(out, i, j);
            out.text(" <= ").number(2 * side - 2);
            out.endLine();
        }
    }
    out.text("Integers");
    out.endLine();
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            distanceName(out, i, j);
            out.endLine();
        }
    }
    out.text("Binaries");
    out.endLine();
    for (int v = 0; v < n; ++v) {
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                out.text("x_").number(v).character('_').number(r).character('_').number(c);
                out.endLine();
            }
        }
    }
    out.text("End");
    out.endLine();
}

}  // namespace gridlp
