/*
 * Replays, without writing a model, the order in which its text first names the variables. The
 * loops and the inObjective test are those of writeObjective and writePlacementRows, so a change
 * of order there must be repeated here.
 */
#include "lpwriter/model_columns.h"

#include "lpwriter/model_steps.h"
#include "lpwriter/row_text.h"
#include "lpwriter/terms.h"

namespace gridlp {

void forEachModelColumn(const Graph& graph, bool portable, const std::function<void(const std::string&)>& column) {
    const int n = graph.nodeCount;
    const int rows = graph.shape.rows;
    const int columns = graph.shape.columns;
    const auto distance = [&](int i, int j) {
        RowText name;
        distanceTerm<"">(name, i, j);
        column(name.take());
    };
    bool objectiveTerm = false;
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (inObjective(graph, i, j)) distance(i, j), objectiveTerm = true;
    const bool zeroTerm = portable && !objectiveTerm;
    if (zeroTerm) column("x_0_0_0");
    for (int v = 0; v < graph.totalNodes; ++v)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // Already reported ahead of the loop; a second report would shift the number of
                // every later column by one.
                if (zeroTerm && v == 0 && r == 0 && c == 0) continue;
                RowText name;
                placementTerm<"">(name, v, r, c);
                column(name.take());
            }
    // The complement of the first loop's test, so no pair is reported twice or left out.
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (!inObjective(graph, i, j)) distance(i, j);
}

}  // namespace gridlp
