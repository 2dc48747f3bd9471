// gridlp_orient_start: a layout moved into the orientation the model's
// symmetry rows keep, for solvers that take a starting solution.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "entry/grid_check.h"
#include "entry/run_lock.h"
#include "entry/run_options.h"
#include "entry/weight_check.h"
#include "graph/graph.h"
#include "gridlp/gridlp.h"
#include "gridlp/model_start.h"
#include "symmetry/start_orientation.h"
#include "symmetry/symmetry_plan.h"

namespace {

// The report may be null, in which case only the status travels back. Text too long for the
// message array is cut at its end by snprintf, which still terminates it.
int failure(gridlp_report* report, int status, const std::string& text) {
    if (report) std::snprintf(report->message, sizeof report->message, "%s", text.c_str());
    return status;
}

// Walks the nodes in order and returns the text for the first one that breaks a rule, or an empty
// string when each node has a cell of its own inside the grid and on its pin. With cells {0, 4, 0}
// on a 3 x 3 grid, nodes 0 and 1 pass and node 2 is reported as sharing cell 0 with node 0.
std::string checkCells(const int* cells, int nodeCount, gridlp::GridShape shape,
                       const gridlp::ModelGrid& grid) {
    const long long cellCount = shape.cellCount();
    // Indexed by cell: the node seen on it so far, or -1 while it is free. One pass then finds
    // duplicates without comparing pairs of nodes.
    std::vector<int> holder(static_cast<std::size_t>(cellCount), -1);
    for (int v = 0; v < nodeCount; ++v) {
        const int cell = cells[v];
        // Must come before the holder lookup below, which uses cell as an index.
        if (cell < 0 || cell >= cellCount)
            return "node " + std::to_string(v) + " is on cell " + std::to_string(cell) + ", outside the " +
                   gridlp::gridText(shape) + " grid";
        // The list of pins is tested for emptiness before it is indexed, and a negative entry
        // leaves its node free to stand anywhere.
        if (!grid.pinnedCell.empty() && grid.pinnedCell[static_cast<std::size_t>(v)] >= 0 &&
            grid.pinnedCell[static_cast<std::size_t>(v)] != cell)
            return "node " + std::to_string(v) + " is on cell " + std::to_string(cell) + ", not on its pin, cell " +
                   std::to_string(grid.pinnedCell[static_cast<std::size_t>(v)]);
        int& other = holder[static_cast<std::size_t>(cell)];
        if (other >= 0)
            return "nodes " + std::to_string(other) + " and " + std::to_string(v) + " are both on cell " +
                   std::to_string(cell);
        other = v;
    }
    return {};
}

}  // namespace

extern "C" int gridlp_orient_start(const double* weights, int rowStride, int nodeCount,
                                   const gridlp_options* options, const int* cells, int* modelCells,
                                   gridlp_report* report) {
    if (report) *report = gridlp_report{};
    if (!options) return failure(report, GRIDLP_ERROR_ARGUMENT, "no options given");
    if (nodeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the node count is negative");
    // An empty graph may come with null arrays, since no element of them is read.
    if (nodeCount > 0 && (!weights || !cells || !modelCells))
        return failure(report, GRIDLP_ERROR_ARGUMENT, "no weight matrix, cells or room for the model's cells given");
    if (nodeCount > 0 && rowStride < nodeCount)
        return failure(report, GRIDLP_ERROR_ARGUMENT, "the row stride is smaller than the node count");
    gridlp::ModelGrid grid;
    if (const std::string problem = gridlp::modelGridFrom(options->grid, nodeCount, grid); !problem.empty())
        return failure(report, GRIDLP_ERROR_ARGUMENT, problem);
    // A negative size means the storage can't be counted, so the call ends here, before readGraph
    // tries to allocate it.
    if (gridlp_working_storage_bytes_on_grid(nodeCount, options->fillGrid, options->grid) < 0)
        return failure(report, GRIDLP_ERROR_MEMORY, "the graph is too large for the working storage");
    const gridlp::GridShape shape = gridlp::gridShapeFor(grid, nodeCount);
    // For a rectangle the longer side is reported: 3 rows by 5 columns gives 5.
    if (report) report->nNodes = nodeCount, report->iMax = std::max(shape.rows, shape.columns);
    if (const std::string problem = checkCells(cells, nodeCount, shape, grid); !problem.empty())
        return failure(report, GRIDLP_ERROR_ARGUMENT, problem);

    const gridlp::RunOptions gate = gridlp::runOptionsFrom(*options);
    try {
        // Held until the try block ends, so intake, planning and orientation run as one unit
        // against other calls that take this lock. Being recursive, it doesn't deadlock a thread
        // that already holds it.
        std::lock_guard<std::recursive_mutex> hold(gridlp::runLock());
        // Intake leaves the globals of the last run as they are.
        gridlp::Graph graph = gridlp::readGraph(weights, rowStride, nodeCount, options->fillGrid != 0, grid);
        if (const std::string problem = gridlp::weightMatrixProblem(weights, rowStride, nodeCount); !problem.empty())
            return failure(report, GRIDLP_ERROR_ARGUMENT, problem);
        // Stays empty when the gate is closed, and orientStart is then given a null plan in place
        // of symmetry rows.
        std::optional<gridlp::SymmetryPlan> plan;
        if (gridlp::symmetryGate(gate)) plan = gridlp::planSymmetryRows(graph);
        // The copy is finished before modelCells is written, so the caller may pass the same array
        // for both.
        const std::vector<int> realCells(cells, cells + nodeCount);
        const auto oriented = gridlp::orientStart(graph, plan ? &*plan : nullptr, realCells);
        if (!oriented)
            return failure(report, GRIDLP_ERROR_NO_ORIENTATION,
                           "no rotation, reflection or shift of the layout, with its twins in order, "
                           "meets the model's symmetry rows");
        // The one place that writes modelCells: a failure returned earlier leaves the caller's
        // array as it was.
        std::copy(oriented->begin(), oriented->end(), modelCells);
    } catch (const std::bad_alloc&) {
        return failure(report, GRIDLP_ERROR_MEMORY, "out of memory while orienting the start");
    }
    return GRIDLP_OK;
}
