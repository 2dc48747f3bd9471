#include "cuts/star_cuts.h"

#include <vector>

#include "cuts/cut_steps.h"
#include "graph/weight_levels.h"
#include "lpwriter/terms.h"

namespace gridlp {

int starBound(int neighbourCount) {
    if (neighbourCount <= 4) return neighbourCount;
    int remaining = neighbourCount;
    int total = 0;
    int ring = 1;
    do {
        remaining -= 4 * ring;
        total += 4 * ring * ring;
        ++ring;
    } while (4 * ring < remaining);
    return total + remaining * ring;
}

// + d_j_i ... + d_i_k ...  >= starBound   (one row per node of degree above 4)
void writeStarCuts(LineWriter& out, const Graph& graph) {
    const int n = graph.nodeCount;
    // Terms and bound come from the node's own row; the degree only decides
    // whether the row is written, and with an asymmetric matrix they differ.
    std::vector<int> bound(static_cast<std::size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        int rowEdges = 0;
        for (int j = 0; j < n; ++j)
            if (j != i && graph.weight(i, j) > kEdgeEntryLevel) ++rowEdges;
        bound[static_cast<std::size_t>(i)] = starBound(rowEdges);
    }
    for (int i = 0; i < n; ++i) {
        if (graph.degree[static_cast<std::size_t>(i)] <= 4) continue;
        for (int j = 0; j < i; ++j)
            if (graph.weight(i, j) > kEdgeEntryLevel) distanceTerm<"+ ">(out, j, i).character(' ');
        for (int j = i + 1; j < n; ++j)
            if (graph.weight(i, j) > kEdgeEntryLevel) distanceTerm<"+ ">(out, i, j).character(' ');
        out.text(" >= ").number(bound[static_cast<std::size_t>(i)]);
        out.endLine();
    }
}

}  // namespace gridlp
