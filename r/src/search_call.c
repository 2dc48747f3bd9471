/* grid_layout's call of the library's layout search. */
#include <string.h>

#include <R.h>
#include <Rinternals.h>
#include <gridlp/layout_search.h>

#include "cancellable_call.h"
#include "grid_argument.h"

/* One search as the worker thread sees it. The edge arrays and cells point straight into R
   vectors, which must therefore stay alive until the thread is joined. */
typedef struct {
    int nodeCount;
    long long edgeCount;
    const int* from;
    const int* to;
    const double* weight;
    gridlp_search_options options;
    int* cells;
    gridlp_search_report report;
} search_job;

static int run_search(void* data, const volatile int* cancel) {
    search_job* job = data;
    job->options.cancel = cancel;
    return gridlp_search_layout_edges(job->nodeCount, job->edgeCount, job->from, job->to, job->weight,
                                      &job->options, job->cells, &job->report);
}

/* Nodes and edges counted from 0, the edges' ends as integer vectors, their
 * weights as doubles; the limits as R has checked them. Returns
 * list(cells, cost, bound, optimal, grid_side, bound_method, interrupted). */
SEXP gridlp_r_search_layout(SEXP nodeCount, SEXP from, SEXP to, SEXP weight, SEXP timeLimit, SEXP effort,
                            SEXP seed, SEXP threads, SEXP rows, SEXP columns, SEXP fixedNodes,
                            SEXP fixedCells) {
    search_job job;
    memset(&job, 0, sizeof job);
    job.nodeCount = Rf_asInteger(nodeCount);
    /* The length of from alone sets the edge count, so to and weight must be just as long. */
    job.edgeCount = (long long)XLENGTH(from);
    job.from = INTEGER(from);
    job.to = INTEGER(to);
    job.weight = REAL(weight);
    gridlp_default_search_options(&job.options);
    job.options.timeLimit = Rf_asReal(timeLimit);
    /* Effort and seed travel as doubles because R has no 64-bit integer type; whole numbers are
       exact up to 2^53. */
    job.options.effort = (long long)Rf_asReal(effort);
    job.options.seed = (unsigned long long)Rf_asReal(seed);
    job.options.threads = Rf_asInteger(threads);
    gridlp_grid grid;
    gridlp_r_grid(rows, columns, fixedNodes, fixedCells, &grid);
    job.options.grid = &grid;

    /* Allocated here because the job may not call R, and protected because R can collect garbage
       while this thread polls for Ctrl-C. */
    SEXP cells = PROTECT(Rf_allocVector(INTSXP, job.nodeCount));
    job.cells = INTEGER(cells);
    int interrupted = 0;
    const int status = gridlp_r_run_cancellable(run_search, &job, &interrupted);
    /* Unlike in the model writer, Ctrl-C alone raises no error: with status GRIDLP_OK the cells
       are still returned and the last entry tells that the search was interrupted. On an error R
       unwinds the protection of cells itself. */
    if (status != GRIDLP_OK) Rf_error("gridlp: %s", job.report.message);

    const char* names[] = {"cells", "cost", "bound", "optimal", "grid_side", "bound_method", "interrupted", ""};
    SEXP result = PROTECT(Rf_mkNamed(VECSXP, names));
    SET_VECTOR_ELT(result, 0, cells);
    SET_VECTOR_ELT(result, 1, Rf_ScalarReal(job.report.cost));
    SET_VECTOR_ELT(result, 2, Rf_ScalarReal(job.report.lowerBound));
    SET_VECTOR_ELT(result, 3, Rf_ScalarLogical(job.report.provenOptimal != 0));
    SET_VECTOR_ELT(result, 4, Rf_ScalarInteger(job.report.gridSide));
    SET_VECTOR_ELT(result, 5, Rf_mkString(job.report.boundMethod));
    SET_VECTOR_ELT(result, 6, Rf_ScalarLogical(interrupted));
    /* Matches the two PROTECT calls, for cells and result. */
    UNPROTECT(2);
    return result;
}
