/*
 * Writes the end of the LP file: distance bounds, integer distances, binary placements and the end
 * mark. Only real nodes appear, dummies get no line.
 */
#include "lpwriter/model_steps.h"
#include "lpwriter/terms.h"

namespace gridlp {

// 1 <= d_i_j / d_i_j <= rows+columns-2 (2*iMax-2 on the square), then the
// integer and binary declarations.
void writeClosingSections(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    const int rows = graph.shape.rows;
    const int columns = graph.shape.columns;
    out.text("Bounds");
    out.endLine();
    for (int i = 0; i < n - 1; ++i) {
        // Taking j above i names each pair once, so 5 nodes give 10 pairs and 20 bound lines;
        // below two nodes the section stays empty.
        for (int j = i + 1; j < n; ++j) {
            distanceTerm<"1 <= ">(out, i, j);
            out.endLine();
            // On a 3 x 4 grid the upper bound is 3 + 4 - 2 = 5.
            distanceTerm<"">(out, i, j).text(" <= ").number(graph.shape.diameter());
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
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                placementTerm<"">(out, v, r, c);
                out.endLine();
            }
        }
    }
    out.text("End");
    out.endLine();
}

}  // namespace gridlp
