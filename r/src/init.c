/* The .Call entry points of the package. */
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>
#include <gridlp/gridlp.h>

SEXP gridlp_r_search_layout(SEXP nodeCount, SEXP from, SEXP to, SEXP weight, SEXP timeLimit, SEXP effort,
                            SEXP seed, SEXP threads, SEXP rows, SEXP columns, SEXP fixedNodes,
                            SEXP fixedCells);
SEXP gridlp_r_write_model(SEXP weights, SEXP path, SEXP cutMode, SEXP switches, SEXP fillGrid, SEXP dialect,
                          SEXP rows, SEXP columns, SEXP fixedNodes, SEXP fixedCells);
SEXP gridlp_r_version(void);
SEXP gridlp_r_grid_side(SEXP nodeCount);

/* R's table holds every entry point as a DL_FUNC and calls it back with the
 * number of arguments given beside it. */
#pragma GCC diagnostic ignored "-Wcast-function-type"
static const R_CallMethodDef entryPoints[] = {
    {"gridlp_r_search_layout", (DL_FUNC)&gridlp_r_search_layout, 12},
    {"gridlp_r_write_model", (DL_FUNC)&gridlp_r_write_model, 10},
    {"gridlp_r_version", (DL_FUNC)&gridlp_r_version, 0},
    {"gridlp_r_grid_side", (DL_FUNC)&gridlp_r_grid_side, 1},
    {NULL, NULL, 0}};

void R_init_gridlp(DllInfo* dll) {
    R_registerRoutines(dll, NULL, entryPoints, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
    R_forceSymbols(dll, TRUE);
}

SEXP gridlp_r_version(void) { return Rf_mkString(gridlp_version()); }

SEXP gridlp_r_grid_side(SEXP nodeCount) { return Rf_ScalarInteger(gridlp_grid_side(Rf_asInteger(nodeCount))); }
