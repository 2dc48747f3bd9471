/*
 * Writes the head of the model; forEachModelColumn shares inObjective, so both agree on which
 * pairs have a term.
 */
#include "graph/weight_levels.h"
#include "lpwriter/model_steps.h"
#include "lpwriter/terms.h"

namespace gridlp {

bool inObjective(const Graph& graph, int i, int j) { return graph.weight(i, j) > kEdgeEntryLevel; }

// +0.75d_0_1 +1d_1_2    (one term per edge above the diagonal)
void writeObjective(LineWriter& out, const Graph& graph) {
    out.text("Minimize");
    out.endLine();
    const int n = graph.nodeCount;
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (!inObjective(graph, i, j)) continue;
            out.character('+').weight(graph.weight(i, j));
            distanceTerm<"">(out, i, j).character(' ');
        }
    }
    // Without any term this ends an empty line, which the portable dialect still takes as the
    // objective.
    out.endLine();
    out.text("Subject To");
    out.endLine();
}

}  // namespace gridlp
