#include "cuts/cut_steps.h"
#include "lpwriter/terms.h"

namespace gridlp {

// + d_i_j + d_j_k - d_i_k >= 0
// + d_i_j - d_j_k + d_i_k >= 0
// - d_i_j + d_j_k + d_i_k >= 0   (per triple i < j < k with weight sum >= 1)
void writeTriangleRows(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    // Only the upper triangle is read: W(i,j), W(i,k), W(j,k), summed in that
    // order. Entries are 0 or at least 0.5, so a triple qualifies with two
    // edges, or with one edge of weight 1 or more.
    for (int i = 0; i < n - 2; ++i) {
        for (int j = i + 1; j < n - 1; ++j) {
            for (int k = j + 1; k < n; ++k) {
                const double sum = graph.weight(i, j) + graph.weight(i, k) + graph.weight(j, k);
                if (!(sum >= 1.0)) continue;
                distanceTerm<"+ ">(out, i, j);
                distanceTerm<" + ">(out, j, k);
                distanceTerm<" - ">(out, i, k).text(" >= 0");
                out.endLine();
                distanceTerm<"+ ">(out, i, j);
                distanceTerm<" - ">(out, j, k);
                distanceTerm<" + ">(out, i, k).text(" >= 0");
                out.endLine();
                distanceTerm<"- ">(out, i, j);
                distanceTerm<" + ">(out, j, k);
                distanceTerm<" + ">(out, i, k).text(" >= 0");
                out.endLine();
            }
        }
    }
}

}  // namespace gridlp
