/*
 * gridlp: writes an integer linear program (CPLEX LP text) whose optimum lays
 * the nodes of a weighted graph out on a square grid, one node per cell,
 * minimising the sum of edge weight times Manhattan distance.
 *
 * Two ways in:
 *   - buildLPFiles: the classic entry point. Every argument by address; on an
 *     output file that cannot be opened it prints a message and ends the
 *     process with status 1.
 *   - gridlp_write_model / gridlp_write_model_fd: the same bytes, but every
 *     failure comes back as a status code and a message; the process is never
 *     ended and a failed run leaves no partial file behind.
 *
 * Runs must not overlap in one process: the four globals below belong to the
 * run that last set them.
 */
#ifndef GRIDLP_GRIDLP_H
#define GRIDLP_GRIDLP_H

#if defined(_WIN32)
#define GRIDLP_API __declspec(dllexport)
#else
#define GRIDLP_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Classic entry point ------------------------------------------------ */

/* Writes the model for the n x n matrix at weights (entry (i, j) at offset
 * i * *rowStride + j, so at least (n - 1) * *rowStride + n doubles) to the
 * path *fileName; every line is handed to the system as it ends. cutMode 0: default cut families,
 * 1: only the families whose switch is nonzero, 2: all families, 3: triangle
 * rows only, anything else: the base model. A nonzero *fillGrid adds dummy
 * nodes so that every cell holds a node. spareArg2 and spareArg5 are never
 * read and may be null. */
GRIDLP_API void buildLPFiles(double* weights, void* spareArg2, int* rowStride, int* nodeCount,
                             void* spareArg5, int* cutMode, int* optTriangleRows,
                             int* optCliqueCuts, int* optSymmetry, int* optStarCuts,
                             int* optFiveNodeCuts, int* fillGrid, int* optNeighbourhoodCuts,
                             char** fileName);

/* Set by every run (0 before the first): node count, number of edges (pairs
 * above the diagonal with weight >= 0.5), side of the grid, and the share of
 * node pairs that are edges (NaN for fewer than two nodes). */
GRIDLP_API extern int nNodes;
GRIDLP_API extern int nEdges;
GRIDLP_API extern int iMax;
GRIDLP_API extern float edgeDensity;

/* Copies nNodes, nEdges, iMax and edgeDensity into the objects given, each
 * by address and each optional (null: skipped), for hosts that cannot read a
 * library's variables, such as R through .C. */
GRIDLP_API void gridlp_run_figures(int* nodeCount, int* edgeCount, int* gridSide, double* density);

/* Least sum of pairwise grid distances of s nodes on distinct cells (entry
 * s - 1), and the same with one pair left out. Read-only by convention. */
GRIDLP_API extern int rhsClique[16];
GRIDLP_API extern int rhsQuasiClique[16];

/* ---- Error-returning API ----------------------------------------------- */

/* Text dialect of the model file. */
enum {
    /* The library's exact text, byte for byte what buildLPFiles writes. */
    GRIDLP_DIALECT_EXACT = 0,
    /* The same rows in the same order, with each variable once per row,
     * blanks around every token and lines wrapped below 256 characters, for
     * readers that refuse the exact text (CBC, GLPK). A model it cannot
     * state (an infinite weight, a row without terms that can never hold)
     * is refused with GRIDLP_ERROR_ARGUMENT. */
    GRIDLP_DIALECT_PORTABLE = 1
};

/* Result of gridlp_write_model. */
enum {
    GRIDLP_OK = 0,
    GRIDLP_ERROR_ARGUMENT = 1,    /* a null pointer, a negative node count, a stride below n,
                                     a model the portable dialect cannot state */
    GRIDLP_ERROR_OPEN = 2,        /* the output (or its temporary file) cannot be created */
    GRIDLP_ERROR_WRITE = 3,       /* writing failed (disk full, file size limit, ...) */
    GRIDLP_ERROR_CLOSE = 4,       /* closing, syncing or renaming into place failed */
    GRIDLP_ERROR_MEMORY = 5,      /* the working storage could not be obtained */
    GRIDLP_ERROR_INTERRUPTED = 6  /* *options->cancel became nonzero during the run */
};

/* Families of rows, in file order; index into gridlp_report.rows. */
enum {
    GRIDLP_ROWS_PLACEMENT = 0,    /* assignment and cell rows */
    GRIDLP_ROWS_DISTANCE = 1,
    GRIDLP_ROWS_SYMMETRY = 2,
    GRIDLP_ROWS_STAR = 3,
    GRIDLP_ROWS_TRIANGLE = 4,
    GRIDLP_ROWS_CLIQUE = 5,
    GRIDLP_ROWS_FIVE_CYCLE = 6,
    GRIDLP_ROWS_NEIGHBOURHOOD = 7,
    GRIDLP_ROW_FAMILY_COUNT = 8
};

/* The grid a layout lies on and the nodes pinned to cells, for the model
 * (gridlp_options.grid) and the search (gridlp_search_options.grid). A null
 * pointer, or rows and columns both 0 with no pins, is the default square
 * grid. Cells are numbered row * columns + column, rows and columns from 0. */
typedef struct gridlp_grid {
    int rows;               /* rows of the grid; 0 with columns 0: the default side */
    int columns;            /* columns; rows * columns must be at least the node count */
    int fixedCount;         /* number of pinned nodes */
    const int* fixedNodes;  /* fixedCount distinct nodes, or null when fixedCount is 0 */
    const int* fixedCells;  /* the cell of each, distinct, inside the grid */
} gridlp_grid;

typedef struct gridlp_options {
    int cutMode;              /* as for buildLPFiles */
    int optTriangleRows;      /* switches, read only when cutMode is 1 */
    int optCliqueCuts;
    int optSymmetry;
    int optStarCuts;
    int optFiveNodeCuts;
    int optNeighbourhoodCuts;
    int fillGrid;             /* nonzero: dummy nodes fill the grid */
    int dialect;              /* GRIDLP_DIALECT_EXACT or GRIDLP_DIALECT_PORTABLE */
    /* Optional: when non-null and the value becomes nonzero (for example from
     * a signal handler), the run stops at its next write and reports
     * GRIDLP_ERROR_INTERRUPTED. */
    const volatile int* cancel;
    /* Nonzero: every line is handed to the system as it ends, as buildLPFiles
     * does, for a reader that takes lines as they arrive (a pipe to a
     * program that reads as the model grows). 0, the default: the text goes
     * out in large writes, when a buffer of about a mebibyte is full and at
     * the end; the bytes are the same. */
    int flushEachLine;
    /* Optional grid shape and pins; null, the default: the square grid of
     * side iMax. Not read by buildLPFiles, whose model is always square.
     * Read by gridlp_write_model, gridlp_write_model_fd, gridlp_model_columns
     * and gridlp_orient_start: the model lies on rows x columns (iMax is then
     * the longer side, d_i_j is at most rows + columns - 2) and each pin is a
     * row "+ x_v_r_c = 1" after the cell rows. The symmetry rows keep only
     * the symmetries that still hold: no shift anchors with pins, no
     * rotation or reflection of a square on a rectangle, only those keeping
     * every pin in place, and no reordering of pinned twins. A bad shape (a
     * negative side, one side 0, fewer cells than nodes) or pin (a node
     * outside 0..n-1 or pinned twice, a cell outside the grid or pinned
     * twice) is GRIDLP_ERROR_ARGUMENT. */
    const gridlp_grid* grid;
} gridlp_options;

typedef struct gridlp_report {
    int nNodes;               /* the four globals of the run */
    int nEdges;
    int iMax;
    float edgeDensity;
    long long bytesWritten;   /* bytes of the model written */
    long long rows[GRIDLP_ROW_FAMILY_COUNT];  /* rows written per family */
    int cliqueRowCount;       /* rows of the clique family, as its successor's gate saw it */
    int systemError;          /* errno of the failure, 0 when there was none */
    char message[512];        /* human-readable text of the failure, "" on success */
} gridlp_report;

/* Fills *options with the defaults: cutMode 0, switches 0, no filling, exact
 * dialect, no cancel flag, large writes (flushEachLine 0), the square grid
 * (grid null). */
GRIDLP_API void gridlp_default_options(gridlp_options* options);

/* Writes the model to path. weights holds the n x n entries, entry (i, j) at
 * i * rowStride + j, so it must extend to at least (n - 1) * rowStride + n
 * doubles; all of them are read before any file is opened or created, so a
 * shorter array faults (the caller's error) with nothing left behind. The
 * text goes to a temporary file in the same directory, which is renamed over
 * path only when everything was written and closed; on failure any earlier
 * file at path is untouched and the temporary file is removed. report may be
 * null. Returns GRIDLP_OK or an error code.
 *
 * - A symbolic link is kept and the file it leads to is replaced (created,
 *   for a dangling link); a link that cannot be followed is an OPEN error.
 * - The replaced file keeps its permissions and, where the process may set
 *   them, its owner and group. It is a new file: hard links to the earlier
 *   one keep the earlier text. A file the process may not write is refused
 *   (OPEN, EACCES) even where the directory would allow replacing it.
 * - Devices, FIFOs and sockets are written in place; a FIFO's reader is
 *   waited for until *options->cancel becomes nonzero. /dev/stdout,
 *   /dev/fd/N and /proc/self/fd/N write to the open descriptor as it stands.
 * - SIGPIPE and SIGXFSZ are held back in the calling thread during the call,
 *   so a reader that left or a file-size limit is a WRITE error (EPIPE,
 *   EFBIG), never the end of the process.
 * - Calls from several threads take turns: the runs share the globals.
 * - On failure bytesWritten is 0: none of the text reached path. */
GRIDLP_API int gridlp_write_model(const double* weights, int rowStride, int nodeCount,
                                  const gridlp_options* options, const char* path,
                                  gridlp_report* report);

/* The same, to an open file descriptor (standard output, a pipe). The
 * descriptor is not closed; a non-blocking one is waited on when full.
 * bytesWritten counts the bytes handed to it, on failure too. */
GRIDLP_API int gridlp_write_model_fd(const double* weights, int rowStride, int nodeCount,
                                     const gridlp_options* options, int fd,
                                     gridlp_report* report);

/* Bytes of working storage a run for nodeCount nodes needs (the N x N weight
 * matrix and its companions), so that callers can refuse a graph before
 * allocating. Returns -1 when the size does not fit in a long long. On the
 * default square grid; see the next call for a grid of one's own. */
GRIDLP_API long long gridlp_working_storage_bytes(int nodeCount, int fillGrid);

/* The same for the model on grid (null: the default square), where filling
 * adds a dummy node for every free cell of rows x columns. -1 also for a
 * grid gridlp_write_model would refuse. */
GRIDLP_API long long gridlp_working_storage_bytes_on_grid(int nodeCount, int fillGrid, const gridlp_grid* grid);

/* Side of the model's grid for nodeCount nodes (iMax of a run): one more than
 * the smallest square side of at least 2 with a cell for every node. -1 for
 * a negative count. */
GRIDLP_API int gridlp_grid_side(int nodeCount);

/* The columns (variables) of the model that gridlp_write_model writes for
 * these arguments (on options->grid, when given), in the order they first appear in the file, which is the
 * order a solver that numbers columns (GLPK) reports them in: the objective's
 * d_i_j, every x_v_r_c, then the remaining d_i_j. In the portable dialect an
 * objective without terms names x_0_0_0, which then comes first (with no
 * node, it is the only column). Calls column(name, context) once per column;
 * name lasts for the call. Returns GRIDLP_OK or GRIDLP_ERROR_ARGUMENT or
 * GRIDLP_ERROR_MEMORY, with a message in report (which may be null); the
 * globals are not changed. */
GRIDLP_API int gridlp_model_columns(const double* weights, int rowStride, int nodeCount,
                                    const gridlp_options* options,
                                    void (*column)(const char* name, void* context), void* context,
                                    gridlp_report* report);

/* Version of the library, "MAJOR.MINOR.PATCH". */
GRIDLP_API const char* gridlp_version(void);

#ifdef __cplusplus
}  /* extern "C" */

/* The exported C++ helpers, for the C++ callers that use them. */
#include "gridlp/helpers.hpp"
#endif

/* The layout search and the lower bound. */
#include "gridlp/layout_search.h"
/* A layout made ready to start a solver on the model. */
#include "gridlp/model_start.h"

#endif /* GRIDLP_GRIDLP_H */
