/*
 * Fills a grid description from R's arguments, borrowing the two pin vectors instead of copying
 * them and setting null pointers when nothing is pinned.
 */
#include "grid_argument.h"

void gridlp_r_grid(SEXP rows, SEXP columns, SEXP fixedNodes, SEXP fixedCells, gridlp_grid* grid) {
    if (XLENGTH(fixedNodes) != XLENGTH(fixedCells))
        Rf_error("gridlp: every pinned node needs one cell");
    grid->rows = Rf_asInteger(rows);
    grid->columns = Rf_asInteger(columns);
    grid->fixedCount = (int)XLENGTH(fixedNodes);
    grid->fixedNodes = grid->fixedCount > 0 ? INTEGER(fixedNodes) : NULL;
    grid->fixedCells = grid->fixedCount > 0 ? INTEGER(fixedCells) : NULL;
}
