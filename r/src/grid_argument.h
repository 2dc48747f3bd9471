/* The grid shape and pinned nodes of a call, from R's arguments. */
#ifndef GRIDLP_R_GRID_ARGUMENT_H
#define GRIDLP_R_GRID_ARGUMENT_H

#include <Rinternals.h>
#include <gridlp/gridlp.h>

/* Fills *grid from rows and columns (integers, 0 for the default side) and
 * the pinned nodes and their cells (integer vectors of one length, both
 * counted from 0, checked by the library). The pointers last as long as the
 * R vectors. */
void gridlp_r_grid(SEXP rows, SEXP columns, SEXP fixedNodes, SEXP fixedCells, gridlp_grid* grid);

#endif
