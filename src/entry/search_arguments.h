// Argument checks shared by the C calls of the layout search and the exact
// search: each returns GRIDLP_OK or an error code with its message in the
// report.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "graph/grid_shape.h"
#include "gridlp/layout_search.h"
#include "search/sparse_graph.h"

namespace gridlp::entry {

void clearReport(gridlp_search_report* report);
int failure(gridlp_search_report* report, int status, const std::string& text);

// Resolves the grid from the side asked for (0: the model's) and checks
// that it holds the nodes.
int resolveGrid(int requestedSide, int nodeCount, GridShape& grid, gridlp_search_report* report);

// The grid of a search: options->grid when given, else the square of
// options->gridSide. pinnedCell gets the cell of every pinned node and
// kEmptyCell for the others, or stays empty when nothing is pinned.
// Refuses what checkGrid (grid_check.h) refuses and a side that disagrees
// with the shape (ARGUMENT).
int resolveSearchGrid(const gridlp_search_options& options, int nodeCount, GridShape& grid,
                      std::vector<int>& pinnedCell, gridlp_search_report* report);

// The side a report gives for the grid: 0 for a rectangle.
inline int reportedSide(GridShape grid) { return grid.isSquare() ? grid.rows : 0; }

// Refuses a start that moves a pinned node off its cell (ARGUMENT).
int checkStartKeepsPins(const int* start, const std::vector<int>& pinnedCell, gridlp_search_report* report);

// The options every search reads, apart from its budget.
int checkOptionValues(const gridlp_search_options* options, int* cells, int nodeCount, gridlp_search_report* report);

int checkStart(const int* start, int nodeCount, GridShape grid, gridlp_search_report* report);

// Refuses a graph whose layouts could cost more than doubles hold with room
// to spare (ARGUMENT).
int checkCostRange(const gridlp::search::SparseGraph& graph, GridShape grid, gridlp_search_report* report);

int checkEdges(int nodeCount, long long edgeCount, const int* from, const int* to, const double* weight,
               gridlp_search_report* report);

// Runs work(), turning what it throws into a code and a message.
template <typename Work>
int guarded(gridlp_search_report* report, Work work) {
    try {
        return work();
    } catch (const gridlp::search::GraphInputError& error) {
        return failure(report, GRIDLP_ERROR_ARGUMENT, error.message);
    } catch (const std::bad_alloc&) {
        return failure(report, GRIDLP_ERROR_MEMORY, "out of memory for the search's working storage");
    } catch (const std::length_error&) {
        return failure(report, GRIDLP_ERROR_MEMORY, "the search's working storage is too large");
    } catch (const std::exception& error) {
        return failure(report, GRIDLP_ERROR_MEMORY, std::string("the search could not run: ") + error.what());
    }
}

}  // namespace gridlp::entry
