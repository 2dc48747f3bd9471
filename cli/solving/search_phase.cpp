#include "solving/search_phase.h"

#include <algorithm>
#include <vector>

#include "gridlp/gridlp.h"

namespace gridlp::cli {

namespace {

// The solver proves small graphs optimal within seconds from the search's
// layout; past a few dozen nodes its model takes most of a short limit to
// read, and the search's own moves pay more.
constexpr double kShareBeforeSolverSmall = 1.0 / 3.0;
constexpr double kShareBeforeSolverMedium = 2.0 / 3.0;
constexpr double kShareBeforeSolverLarge = 0.9;
constexpr int kSmallGraphNodes = 16;
constexpr int kMediumGraphNodes = 60;
constexpr double kLongestBeforeSolver = 60.0;
constexpr double kDefaultSecondsBeforeSolver = 10.0;
constexpr double kDefaultSecondsAlone = 30.0;
// Moves of each run per node pair: enough for graphs of a few dozen nodes to
// settle, while small graphs take milliseconds.
constexpr long long kMovesPerPair = 2000;
constexpr long long kLeastMoves = 200000;
// The longest the search is handed: a longer one (up to 1e308 s) would
// overflow the library's clock arithmetic, and is over thirty years anyway.
constexpr double kLongestSearchSeconds = 1e9;

}  // namespace

long long searchMoves(int nodeCount) {
    const long long n = nodeCount;
    return std::max(kLeastMoves, kMovesPerPair * n * n);
}

double searchSeconds(double seconds) { return std::min(seconds, kLongestSearchSeconds); }

SearchBudget searchBudget(std::optional<double> timeLimit, bool searchAlone, int nodeCount) {
    SearchBudget budget;
    budget.effort = searchMoves(nodeCount);
    if (timeLimit) {
        const double share = nodeCount <= kSmallGraphNodes    ? kShareBeforeSolverSmall
                             : nodeCount <= kMediumGraphNodes ? kShareBeforeSolverMedium
                                                              : kShareBeforeSolverLarge;
        budget.seconds = searchAlone ? searchSeconds(*timeLimit) : std::min(*timeLimit * share, kLongestBeforeSolver);
        // Past the small graphs, whose optimum the solver proves, the search
        // uses its share whole (it still stops early when it meets the lower
        // bound); alone, it has all of the limit.
        if (searchAlone || nodeCount > kSmallGraphNodes) budget.effort = 0;
    } else {
        budget.seconds = searchAlone ? kDefaultSecondsAlone : kDefaultSecondsBeforeSolver;
    }
    return budget;
}

EdgeArrays edgeArrays(const GraphInput& graph) {
    EdgeArrays arrays;
    arrays.from.reserve(graph.edges.size()), arrays.to.reserve(graph.edges.size());
    arrays.weight.reserve(graph.edges.size());
    for (const GraphEdge& edge : graph.edges) {
        arrays.from.push_back(edge.u);
        arrays.to.push_back(edge.v);
        arrays.weight.push_back(edge.weight);
    }
    return arrays;
}

std::vector<int> cellNumbers(const Layout& layout) {
    std::vector<int> cells;
    cells.reserve(layout.cells.size());
    for (const Cell& cell : layout.cells) cells.push_back(cell.row * layout.columns + cell.column);
    return cells;
}

Layout layoutOfCells(const std::vector<int>& cells, int rows, int columns) {
    Layout layout;
    layout.rows = rows;
    layout.columns = columns;
    layout.cells.reserve(cells.size());
    for (const int cell : cells) layout.cells.push_back({cell / columns, cell % columns});
    return layout;
}

void showSearchProgress(const gridlp_search_progress* progress, void* line) {
    static_cast<ProgressLine*>(line)->show(progress->seconds, progress->bestCost, progress->lowerBound);
}

SearchOutcome searchLayout(const GraphInput& graph, const SearchBudget& budget, const volatile int* cancel,
                           const SearchSettings& settings) {
    const EdgeArrays edges = edgeArrays(graph);
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.timeLimit = budget.seconds;
    options.effort = budget.effort;
    options.cancel = cancel;
    options.seed = settings.seed;
    options.threads = settings.threads;
    options.grid = settings.grid ? settings.grid->library() : nullptr;
    std::vector<int> cells(static_cast<std::size_t>(graph.n));
    gridlp_search_report report{};
    int status = GRIDLP_OK;
    {
        ProgressLine line("search", settings.progress);
        if (settings.progress != ProgressMode::Off) {
            options.progress = showSearchProgress;
            options.progressContext = &line;
        }
        status = gridlp_search_layout_edges(graph.n, edges.count(), edges.from.data(), edges.to.data(),
                                            edges.weight.data(), &options, cells.data(), &report);
    }
    if (status != GRIDLP_OK) throw SearchError(report.message);

    SearchOutcome outcome;
    outcome.layout = options.grid ? layoutOfCells(cells, settings.grid->rows(), settings.grid->columns())
                                  : layoutOfCells(cells, report.gridSide, report.gridSide);
    // The cost as the model counts it, from the layout itself.
    outcome.cost = layoutCost(outcome.layout, graph);
    outcome.lowerBound = report.lowerBound;
    outcome.provenOptimal = report.provenOptimal != 0 && provesOptimal(outcome.layout, graph, report.lowerBound);
    outcome.boundMethod = report.boundMethod;
    outcome.interrupted = report.stopReason == GRIDLP_SEARCH_STOP_CANCEL;
    outcome.seconds = report.seconds;
    return outcome;
}

}  // namespace gridlp::cli
