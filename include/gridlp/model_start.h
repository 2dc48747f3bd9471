/*
 * gridlp model start: a layout made ready to hand to a MIP solver as the
 * starting solution of the model gridlp_write_model writes.
 *
 * The symmetry rows of the model (anchors, the order of twins along their
 * chains, the rotation row) keep one orientation of every layout and cut the
 * others away; a solver drops a start that breaks one of them. The call below
 * moves a layout into the kept orientation without changing its cost.
 */
#ifndef GRIDLP_MODEL_START_H
#define GRIDLP_MODEL_START_H

#include "gridlp/gridlp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result of gridlp_orient_start beside those of gridlp.h: no symmetry of the
 * square, shift on the grid and reordering of twins brings the layout into
 * the orientation the model's rows keep. */
enum { GRIDLP_ERROR_NO_ORIENTATION = 7 };

/* Moves a layout into the orientation the model's symmetry rows keep.
 *
 * weights, rowStride, nodeCount, options: as for gridlp_write_model (only
 *   the options that choose rows, fillGrid and grid are read); the model of
 *   these is the one the start is for.
 * cells: the cell of every real node (nodeCount entries), numbered
 *   row * columns + column on the model's grid (the square of side iMax,
 *   or options->grid); distinct, and every pinned node on its pin.
 * modelCells: receives the cell of every node of the model: the real nodes,
 *   then, with fillGrid, the dummy nodes (one entry per cell of the grid in
 *   all, else nodeCount). The layout is moved only by the symmetries the
 *   model's rows keep: on a rectangle no transpose, with pins only those
 *   keeping every pin and no shift. Every row of the model holds for the placement it gives,
 *   with d_i_j the grid distance of nodes i and j, and the cost is that of
 *   cells.
 * report: may be null; receives nNodes and iMax of the model, and the
 *   message of a failure.
 *
 * Returns GRIDLP_OK; GRIDLP_ERROR_ARGUMENT for a null pointer, a negative
 * node count, a stride below nodeCount, a grid gridlp_write_model refuses,
 * a cell outside the grid or taken twice, or a pinned node off its pin; GRIDLP_ERROR_MEMORY; GRIDLP_ERROR_NO_ORIENTATION. The globals
 * nNodes, nEdges, iMax and edgeDensity are left as they were. */
GRIDLP_API int gridlp_orient_start(const double* weights, int rowStride, int nodeCount,
                                   const gridlp_options* options, const int* cells, int* modelCells,
                                   gridlp_report* report);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* GRIDLP_MODEL_START_H */
