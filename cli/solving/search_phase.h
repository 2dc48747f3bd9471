// The library's layout search as solve runs it: on the graph's edges (never
// a matrix, so that graphs of thousands of nodes stay small), within a
// budget, stopped early by SIGINT or SIGTERM.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/progress_line.h"
#include "gridlp/layout_search.h"
#include "input/graph_input.h"
#include "solving/layout.h"
#include "solving/run_grid.h"

namespace gridlp::cli {

struct SearchBudget {
    double seconds = 0.0;   // wall clock for the whole search
    long long effort = 0;   // moves of each run, 0 for no limit
};

// What the command line sets beside the budget.
struct SearchSettings {
    unsigned long long seed = 1;
    int threads = 0;  // 0: one per core
    ProgressMode progress = ProgressMode::Off;
    // The run's grid and pins; null: the model's square grid.
    const RunGrid* grid = nullptr;
};

// The library's progress callback drawing a ProgressLine (the context).
void showSearchProgress(const gridlp_search_progress* progress, void* line);

// The search could not run (bad weights, not enough memory): what() says why.
class SearchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SearchOutcome {
    Layout layout;
    double cost = 0.0;
    double lowerBound = 0.0;      // the library's bound on the cost of any layout
    bool provenOptimal = false;   // the cost meets that bound
    std::string boundMethod;      // what gave lowerBound, "" when not known
    bool interrupted = false;     // a signal stopped it before its budget was spent
    double seconds = 0.0;
};

// The graph's edges as the library's search calls take them.
struct EdgeArrays {
    std::vector<int> from, to;
    std::vector<double> weight;
    long long count() const { return static_cast<long long>(from.size()); }
};
EdgeArrays edgeArrays(const GraphInput& graph);

// The library numbers a cell row * columns + column.
std::vector<int> cellNumbers(const Layout& layout);
Layout layoutOfCells(const std::vector<int>& cells, int rows, int columns);

// Moves of each run for a graph of nodeCount nodes: enough for graphs of a
// few dozen nodes to settle, while small graphs take milliseconds.
long long searchMoves(int nodeCount);

// seconds, or the longest the library's search is handed when it is longer.
double searchSeconds(double seconds);

// The budget of the search: a third of the time limit, at most a minute, when
// a solver follows; the whole limit when the search answers alone; without a
// limit, a number of moves that grows with the graph, within a time cap.
SearchBudget searchBudget(std::optional<double> timeLimit, bool searchAlone, int nodeCount);

// Runs the search; throws SearchError.
SearchOutcome searchLayout(const GraphInput& graph, const SearchBudget& budget, const volatile int* cancel,
                           const SearchSettings& settings = {});

}  // namespace gridlp::cli
