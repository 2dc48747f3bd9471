#include "solving/model_columns.h"

#include <new>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"
#include "input/storage_limit.h"

namespace gridlp::cli {

namespace {

// Receives the library's column names: counts them, and keeps them when
// asked. A failure to keep one is recorded, not thrown through the library.
struct ColumnSink {
    bool keep = false;
    long count = 0;
    std::vector<std::string> names;
    bool outOfMemory = false;

    static void take(const char* name, void* context) {
        auto& sink = *static_cast<ColumnSink*>(context);
        ++sink.count;
        if (!sink.keep || sink.outOfMemory) return;
        try {
            sink.names.emplace_back(name);
        } catch (const std::bad_alloc&) {
            sink.outOfMemory = true;
        }
    }
};

// The columns of the portable model of the n x n matrix; the cut options
// add rows over the same columns, so they are left at their defaults.
ColumnSink listColumns(const std::vector<double>& weights, int n, bool fillGrid, bool keep, const RunGrid& grid) {
    gridlp_options options;
    gridlp_default_options(&options);
    options.grid = grid.library();
    options.dialect = GRIDLP_DIALECT_PORTABLE;
    options.fillGrid = fillGrid ? 1 : 0;
    ColumnSink sink;
    sink.keep = keep;
    gridlp_report report{};
    const int status = gridlp_model_columns(weights.data(), n, n, &options, &ColumnSink::take, &sink, &report);
    if (status == GRIDLP_ERROR_MEMORY || sink.outOfMemory) throw std::bad_alloc();
    if (status != GRIDLP_OK)
        throw SolutionError(std::string("cannot list the columns of the graph's model: ") + report.message);
    return sink;
}

// A graph whose storage for the model would not fit in memory is refused as
// weightMatrix refuses it, but as a SolutionError: the solution's reader
// stops with that message.
void refuseIfTooLargeToList(const GraphInput& graph, bool fillGrid) {
    try {
        refuseIfTooLarge(graph.n, fillGrid, graph.sizeWhere);
    } catch (const InputError& error) {
        throw SolutionError(error.what());
    }
}

}  // namespace

ModelColumns portableModelColumns(const GraphInput& graph, const RunGrid& grid) {
    ModelColumns columns;
    columns.nodeCount = graph.n;
    columns.namesFor = [&graph, grid](long columnCount) -> std::optional<std::vector<std::string>> {
        // The model without grid filling is the smaller: a graph is refused
        // for the filled grid only when the file is not of the other model.
        refuseIfTooLargeToList(graph, false);
        const std::vector<double> weights = weightMatrix(graph, false, graph.sizeWhere);
        // The two models never have the same count: a filled grid adds a
        // dummy node at least (the grid has more cells than nodes).
        for (const bool fillGrid : {false, true}) {
            if (fillGrid) refuseIfTooLargeToList(graph, true);
            if (listColumns(weights, graph.n, fillGrid, false, grid).count == columnCount)
                return listColumns(weights, graph.n, fillGrid, true, grid).names;
        }
        return std::nullopt;
    };
    return columns;
}

}  // namespace gridlp::cli
