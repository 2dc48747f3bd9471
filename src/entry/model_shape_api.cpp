// The shape of the model the library writes, for callers that read a
// solver's answer back: the grid side and the order of the columns.
#include <cstdio>
#include <new>
#include <string>

#include "entry/grid_check.h"
#include "entry/weight_check.h"
#include "graph/graph.h"
#include "gridlp/gridlp.h"
#include "lpwriter/model_columns.h"

namespace {

// Hands the status straight back, so that a check can report and return in one statement. A null
// report drops the text, and a text longer than the message field is cut.
int failure(gridlp_report* report, int status, const std::string& text) {
    if (report) std::snprintf(report->message, sizeof report->message, "%s", text.c_str());
    return status;
}

}  // namespace

extern "C" {

int gridlp_grid_side(int nodeCount) { return nodeCount < 0 ? -1 : gridlp::gridSideFor(nodeCount); }

// Refuses bad arguments first, then builds the graph and passes each column name to the caller's
// function. No name goes out until every check has passed.
int gridlp_model_columns(const double* weights, int rowStride, int nodeCount, const gridlp_options* options,
                         void (*column)(const char* name, void* context), void* context, gridlp_report* report) {
    if (report) *report = gridlp_report{};
    if (!options) return failure(report, GRIDLP_ERROR_ARGUMENT, "no options given");
    if (!column) return failure(report, GRIDLP_ERROR_ARGUMENT, "no column function given");
    if (nodeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the node count is negative");
    // With no nodes there is no weight to read, so a null matrix is accepted then.
    if (nodeCount > 0 && !weights) return failure(report, GRIDLP_ERROR_ARGUMENT, "no weight matrix given");
    if (nodeCount > 0 && rowStride < nodeCount)
        return failure(report, GRIDLP_ERROR_ARGUMENT, "the row stride is smaller than the node count");
    if (options->dialect != GRIDLP_DIALECT_EXACT && options->dialect != GRIDLP_DIALECT_PORTABLE)
        return failure(report, GRIDLP_ERROR_ARGUMENT, "unknown dialect");
    gridlp::ModelGrid grid;
    // An empty text means that the grid passed; the graph below is read on the shape stored here.
    if (const std::string problem = gridlp::modelGridFrom(options->grid, nodeCount, grid); !problem.empty())
        return failure(report, GRIDLP_ERROR_ARGUMENT, problem);
    // A negative size is a refusal, and it is asked for before the graph is read.
    if (gridlp_working_storage_bytes_on_grid(nodeCount, options->fillGrid, options->grid) < 0)
        return failure(report, GRIDLP_ERROR_MEMORY, "the graph is too large for the working storage");
    try {
        // Intake leaves the globals of the last run as they are.
        const gridlp::Graph graph = gridlp::readGraph(weights, rowStride, nodeCount, options->fillGrid != 0, grid);
        // A bad matrix is refused before the first name goes out, so the caller never has to
        // discard columns.
        if (const std::string problem = gridlp::weightMatrixProblem(weights, rowStride, nodeCount); !problem.empty())
            return failure(report, GRIDLP_ERROR_ARGUMENT, problem);
        // The pointer is borrowed from the string of this one call, so a caller that keeps the
        // names has to copy them.
        gridlp::forEachModelColumn(graph, options->dialect == GRIDLP_DIALECT_PORTABLE,
                                   [&](const std::string& name) { column(name.c_str(), context); });
    } catch (const std::bad_alloc&) {
        return failure(report, GRIDLP_ERROR_MEMORY, "out of memory while reading the weights");
    }
    return GRIDLP_OK;
}

}  // extern "C"
