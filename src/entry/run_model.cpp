/*
 * Turns a weight matrix into a written model in two stages. Intake builds the graph and publishes
 * the run's figures in globals; the writing stage then sends the objective, the base rows, the
 * gated families and the closing sections to one LineWriter. Rows are tallied by how far the
 * writer's line count moves across a step. The steps cannot be reordered freely, since the gate of
 * the neighbourhood family needs the row count that the clique step returns.
 */
#include "entry/run_model.h"

#include <algorithm>

#include "cuts/cut_steps.h"
#include "graph/graph.h"
#include "gridlp/gridlp.h"
#include "lpwriter/model_steps.h"
#include "symmetry/symmetry_steps.h"

namespace gridlp {

namespace {

// Runs one step and books the lines it ended under its family.
template <typename Step>
void counted(LineWriter& out, RunSummary& summary, int family, Step&& step) {
    const std::uint64_t before = out.linesEnded();
    step();
    // A count that moves from 120 to 150 adds 30 to the family. Any line a step ends is counted,
    // so a step has to write one line per row for the tally to be right.
    summary.rows[family] += out.linesEnded() - before;
}

}  // namespace

RunSummary runModel(LineWriter& out, const double* weights, int rowStride, int nodeCount,
                    const RunOptions& options, const ModelGrid& grid) {
    Graph graph = readRunGraph(weights, rowStride, nodeCount, options, grid);
    return runModel(out, graph, options);
}

Graph readRunGraph(const double* weights, int rowStride, int nodeCount, const RunOptions& options,
                   const ModelGrid& grid) {
    // The exported figures of the run, set where intake learns them: the
    // node count and grid side before the storage is taken, the edges once
    // they are read.
    nNodes = nodeCount;
    const GridShape shape = gridShapeFor(grid, nodeCount);
    // A grid of 3 rows and 5 columns gives 5.
    iMax = std::max(shape.rows, shape.columns);
    Graph graph = readGraph(weights, rowStride, nodeCount, options.fillGrid, grid);
    nEdges = graph.edgeCount;
    edgeDensity = graph.density;
    return graph;
}

RunSummary runModel(LineWriter& out, Graph& graph, const RunOptions& options) {
    RunSummary summary;

    // Written outside counted, like the closing sections, so its lines fall under no family.
    writeObjective(out, graph);
    counted(out, summary, GRIDLP_ROWS_PLACEMENT, [&] { writePlacementRows(out, graph); });
    counted(out, summary, GRIDLP_ROWS_DISTANCE, [&] { writeDistanceRows(out, graph); });

    if (symmetryGate(options))
        counted(out, summary, GRIDLP_ROWS_SYMMETRY, [&] { writeSymmetryRows(out, graph); });
    if (starCutsGate(options))
        counted(out, summary, GRIDLP_ROWS_STAR, [&] { writeStarCuts(out, graph); });
    if (triangleRowsGate(options, graph.nodeCount))
        counted(out, summary, GRIDLP_ROWS_TRIANGLE, [&] { writeTriangleRows(out, graph); });
    // Stays 0 when the clique gate is closed, and the neighbourhood gate below then decides with
    // 0.
    int cliqueRowCount = 0;
    if (cliqueCutsGate(options))
        counted(out, summary, GRIDLP_ROWS_CLIQUE, [&] { cliqueRowCount = writeCliqueCuts(out, graph); });
    summary.cliqueRowCount = cliqueRowCount;
    if (fiveNodeCutsGate(options))
        counted(out, summary, GRIDLP_ROWS_FIVE_CYCLE, [&] { writeFiveNodeCuts(out, graph); });
    if (neighbourhoodCutsGate(options, graph.nodeCount, cliqueRowCount, graph.density))
        counted(out, summary, GRIDLP_ROWS_NEIGHBOURHOOD,
                [&] { writeNeighbourhoodCuts(out, graph, options.cutMode == 0); });

    writeClosingSections(out, graph);
    out.finish();
    return summary;
}

}  // namespace gridlp
