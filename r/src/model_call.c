/* write_model's call of the library's model writer. */
#include <string.h>

#include <R.h>
#include <Rinternals.h>
#include <gridlp/gridlp.h>

#include "cancellable_call.h"
#include "grid_argument.h"

/* Everything run_write needs, gathered on R's thread beforehand because the job itself must not
   touch R. It can live on the caller's stack, since gridlp_r_run_cancellable joins the thread
   before it returns. */
typedef struct {
    const double* weights;
    int nodeCount;
    gridlp_options options;
    const char* path;
    gridlp_report report;
} model_job;

static int run_write(void* data, const volatile int* cancel) {
    model_job* job = data;
    /* The flag belongs to the running call and has no address before it starts, so this option is
       set here and not with the others. */
    job->options.cancel = cancel;
    return gridlp_write_model(job->weights, job->nodeCount, job->nodeCount, &job->options, job->path,
                              &job->report);
}

/* weights: the symmetric n x n double matrix (so R's column order does not
 * matter); switches: the six family switches in the order of
 * gridlp_options. Returns list(bytes, rows, nodes, edges, grid_side,
 * density) of the run. */
SEXP gridlp_r_write_model(SEXP weights, SEXP path, SEXP cutMode, SEXP switches, SEXP fillGrid, SEXP dialect,
                          SEXP rows, SEXP columns, SEXP fixedNodes, SEXP fixedCells) {
    model_job job;
    memset(&job, 0, sizeof job);
    job.weights = REAL(weights);
    /* The row count serves as both node count and stride in run_write, so the matrix must be
       square. */
    job.nodeCount = Rf_nrows(weights);
    job.path = Rf_translateChar(STRING_ELT(path, 0));
    gridlp_default_options(&job.options);
    job.options.cutMode = Rf_asInteger(cutMode);
    const int* on = INTEGER(switches);
    job.options.optTriangleRows = on[0];
    job.options.optCliqueCuts = on[1];
    job.options.optSymmetry = on[2];
    job.options.optStarCuts = on[3];
    job.options.optFiveNodeCuts = on[4];
    job.options.optNeighbourhoodCuts = on[5];
    job.options.fillGrid = Rf_asInteger(fillGrid);
    job.options.dialect = Rf_asInteger(dialect);
    gridlp_grid grid;
    gridlp_r_grid(rows, columns, fixedNodes, fixedCells, &grid);
    job.options.grid = &grid;

    int interrupted = 0;
    const int status = gridlp_r_run_cancellable(run_write, &job, &interrupted);
    if (interrupted || status == GRIDLP_ERROR_INTERRUPTED)
        Rf_error("gridlp: interrupted; %s was left as it was", job.path);
    if (status != GRIDLP_OK) Rf_error("gridlp: %s", job.report.message);

    /* The empty name ends the list for Rf_mkNamed, and the indexes 0 to 5 below must follow this
       order. */
    const char* names[] = {"bytes", "rows", "nodes", "edges", "grid_side", "density", ""};
    SEXP result = PROTECT(Rf_mkNamed(VECSXP, names));
    /* R's integers have 32 bits, so a size above 2147483647 bytes fits only in a double. */
    SET_VECTOR_ELT(result, 0, Rf_ScalarReal((double)job.report.bytesWritten));
    SEXP rowCounts = Rf_allocVector(REALSXP, GRIDLP_ROW_FAMILY_COUNT);
    /* Hung on the protected result before anything else is allocated, the new vector needs no
       PROTECT of its own. */
    SET_VECTOR_ELT(result, 1, rowCounts);
    for (int family = 0; family < GRIDLP_ROW_FAMILY_COUNT; ++family)
        REAL(rowCounts)[family] = (double)job.report.rows[family];
    SET_VECTOR_ELT(result, 2, Rf_ScalarInteger(job.report.nNodes));
    SET_VECTOR_ELT(result, 3, Rf_ScalarInteger(job.report.nEdges));
    SET_VECTOR_ELT(result, 4, Rf_ScalarInteger(job.report.iMax));
    SET_VECTOR_ELT(result, 5, Rf_ScalarReal(job.report.edgeDensity));
    UNPROTECT(1);
    return result;
}
