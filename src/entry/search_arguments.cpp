/*
 * Turns the raw arguments of the C calls into checked values: a grid, its pinned cells, and a
 * start that fits both. Each check returns GRIDLP_OK or writes a message and returns an error
 * code, so that callers chain them and stop at the first failure. The grid has to be resolved
 * before a start can be held against it, and the cost check comes last because it needs the
 * finished graph.
 */
#include "entry/search_arguments.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "entry/grid_check.h"
#include "graph/graph.h"
#include "search/cell_occupancy.h"

namespace gridlp::entry {

namespace {

// The search numbers as many cells as the largest square whose cells an int
// can number (side 46340) has, on a rectangle as well.
constexpr gridlp::CellNumbering kSearchNumbering{"the search", 46340LL * 46340LL};

}  // namespace

// Zeroing every byte leaves the message an empty string, so text from an earlier call cannot be
// taken for this one's.
void clearReport(gridlp_search_report* report) {
    if (report) std::memset(report, 0, sizeof *report);
}

// Without a report only the code survives; a long text is cut to the field.
int failure(gridlp_search_report* report, int status, const std::string& text) {
    if (report) std::snprintf(report->message, sizeof report->message, "%s", text.c_str());
    return status;
}

// A side of 0 asks for the one gridSideFor picks, while a positive side is kept and has to hold
// the nodes. The output is written only on success.
int resolveGrid(int requested, int nodeCount, GridShape& grid, gridlp_search_report* report) {
    if (requested < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the grid side is negative");
    const GridShape square = GridShape::square(requested ? requested : gridlp::gridSideFor(nodeCount));
    if (const std::string problem = checkGridHolds(square, nodeCount, kSearchNumbering); !problem.empty())
        return failure(report, GRIDLP_ERROR_ARGUMENT, problem);
    grid = square;
    return GRIDLP_OK;
}

// Derives a square if no size is given, lets checkGrid settle shape and pins, then compares the
// result with the grid side. On failure grid keeps its old value, but pinnedCell has already been
// emptied.
int resolveSearchGrid(const gridlp_search_options& options, int nodeCount, GridShape& grid,
                      std::vector<int>& pinnedCell, gridlp_search_report* report) {
    pinnedCell.clear();
    // A null grid is handled as an empty one, so both take the path of the derived square.
    const gridlp_grid given = options.grid ? *options.grid : gridlp_grid{};
    GridShape square;  // the grid when given none
    if (given.rows == 0 && given.columns == 0)
        if (int status = resolveGrid(options.gridSide, nodeCount, square, report)) return status;
    gridlp::ModelGrid checked;
    if (const std::string problem = checkGrid(given, square, nodeCount, kSearchNumbering, checked); !problem.empty())
        return failure(report, GRIDLP_ERROR_ARGUMENT, problem);
    const GridShape shape = checked.shape;
    const bool sideDisagrees = options.gridSide != shape.rows || options.gridSide != shape.columns;
    // Both may be given if they agree: side 5 passes with a grid of 5 by 5 and is refused with 4
    // by 6. Side 0 never conflicts.
    if (given.rows > 0 && options.gridSide != 0 && sideDisagrees)
        return failure(report, GRIDLP_ERROR_ARGUMENT,
                       "the grid side " + std::to_string(options.gridSide) + " disagrees with the grid of " +
                           gridText(shape));
    grid = shape;
    pinnedCell = std::move(checked.pinnedCell);
    return GRIDLP_OK;
}

int checkStartKeepsPins(const int* start, const std::vector<int>& pinnedCell, gridlp_search_report* report) {
    if (!start) return GRIDLP_OK;
    // An entry of kEmptyCell leaves its node free. If only node 1 is pinned, to cell 7, the start
    // 3, 7 passes and 3, 4 is refused. Without pins the loop has nothing to compare.
    for (std::size_t node = 0; node < pinnedCell.size(); ++node)
        if (pinnedCell[node] != gridlp::search::kEmptyCell && start[node] != pinnedCell[node])
            return failure(report, GRIDLP_ERROR_ARGUMENT,
                           "the start puts pinned node " + std::to_string(node) + " on cell " +
                               std::to_string(start[node]) + ", not its cell " + std::to_string(pinnedCell[node]));
    return GRIDLP_OK;
}

// Null options are refused first, as the later tests read them. A time limit of 0 and an effort of
// 0 both pass here; that they may not both be 0 is left to the search calls.
int checkOptionValues(const gridlp_search_options* options, int* cells, int nodeCount, gridlp_search_report* report) {
    if (!options) return failure(report, GRIDLP_ERROR_ARGUMENT, "no search options given");
    if (!cells && nodeCount > 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "no array given for the cells");
    if (nodeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the node count is negative");
    // The finite test is needed for NaN, which compares false with 0 and would otherwise pass.
    if (!std::isfinite(options->timeLimit) || options->timeLimit < 0.0)
        return failure(report, GRIDLP_ERROR_ARGUMENT, "the time limit must be a finite number of seconds, 0 or more");
    if (options->effort < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the effort is negative");
    if (options->threads < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the thread count is negative");
    return GRIDLP_OK;
}

// A start is optional. When given, each node must lie on the grid, on a cell no earlier node has
// taken; cells may stay empty.
int checkStart(const int* start, int nodeCount, GridShape grid, gridlp_search_report* report) {
    if (!start) return GRIDLP_OK;
    const long long cellCount = grid.cellCount();
    // The node of each cell, a table of the taken cells alone on a grid much
    // larger than the graph.
    gridlp::search::CellOccupancy holder(cellCount, nodeCount);
    for (int node = 0; node < nodeCount; ++node) {
        const int cell = start[node];
        // Comes before the lookup, which is meant for cells of the grid only. On 9 cells, 8 passes
        // and 9 is refused.
        if (cell < 0 || cell >= cellCount)
            return failure(report, GRIDLP_ERROR_ARGUMENT,
                           "the start puts node " + std::to_string(node) + " on cell " + std::to_string(cell) +
                               ", outside the grid of " + std::to_string(cellCount) + " cells");
        // For the start 4, 2, 4, node 2 finds node 0 on cell 4, and the message names both.
        if (const int earlier = holder.nodeAt(cell); earlier != gridlp::search::kEmptyCell)
            return failure(report, GRIDLP_ERROR_ARGUMENT,
                           "the start puts nodes " + std::to_string(earlier) + " and " + std::to_string(node) +
                               " on the same cell " + std::to_string(cell));
        holder.set(cell, node);
    }
    return GRIDLP_OK;
}

// Looks at the counts and pointers alone and reads no entry. Without edges the arrays may be null.
int checkEdges(int nodeCount, long long edgeCount, const int* from, const int* to, const double* weight,
               gridlp_search_report* report) {
    if (nodeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the node count is negative");
    if (edgeCount < 0) return failure(report, GRIDLP_ERROR_ARGUMENT, "the edge count is negative");
    if (edgeCount > 0 && (!from || !to || !weight))
        return failure(report, GRIDLP_ERROR_ARGUMENT, "no edge arrays given");
    return GRIDLP_OK;
}

// Refuses a graph whose layouts could cost more than doubles hold with room
// to spare: the bounds sum weights times distances over nodes and cells, and
// their potentials and margins multiply such sums by the cell count, so the
// most a layout can cost (total weight x the longest distance, the grid's
// diameter) must stay far below DBL_MAX.
int checkCostRange(const gridlp::search::SparseGraph& graph, GridShape grid, gridlp_search_report* report) {
    constexpr double kCostHeadroom = 1e30;
    const double longest = grid.diameter();
    const double most = graph.totalWeight * longest;
    // The limit is about 1.8e278, DBL_MAX divided by the headroom. The finite tests also catch
    // NaN, which the comparison alone would let through.
    if (!std::isfinite(graph.totalWeight) || !std::isfinite(most) || most > DBL_MAX / kCostHeadroom) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", graph.totalWeight);
        return failure(report, GRIDLP_ERROR_ARGUMENT,
                       std::string("the weights add up to ") + text +
                           ": a layout's cost could overflow; scale the weights down");
    }
    return GRIDLP_OK;
}

}  // namespace gridlp::entry
