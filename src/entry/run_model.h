// The run sequence shared by buildLPFiles and the error-returning API: intake,
// the base model, the gated optional steps in their fixed order, the closing
// sections.
#pragma once

#include <cstdint>

#include "entry/run_options.h"
#include "graph/graph.h"
#include "gridlp/gridlp.h"
#include "lpwriter/line_writer.h"

namespace gridlp {

// Rows each family wrote, in file order (indices as GRIDLP_ROWS_*).
struct RunSummary {
    std::uint64_t rows[GRIDLP_ROW_FAMILY_COUNT] = {};
    int cliqueRowCount = 0;
};

// Reads the graph (setting the four globals) and writes the whole model to
// out. Allocation failures propagate as std::bad_alloc; a writer set to stop
// on failure throws WriteStopped.
RunSummary runModel(LineWriter& out, const double* weights, int rowStride, int nodeCount,
                    const RunOptions& options, const ModelGrid& grid = {});

// The intake alone: reads the graph and sets the four globals. It reads every
// weight and writes nothing, so a caller can do it before opening the output.
// grid has been checked (modelGridFrom); iMax is its longer side.
Graph readRunGraph(const double* weights, int rowStride, int nodeCount, const RunOptions& options,
                   const ModelGrid& grid = {});

// The model of a graph readRunGraph returned.
RunSummary runModel(LineWriter& out, Graph& graph, const RunOptions& options);

}  // namespace gridlp
