/*
 * gridlp layout search: finds good layouts of a weighted graph on the model's
 * grid without a solver, and a lower bound on the cost of any layout.
 *
 * The graph follows the model's conventions: nodes 0 to nodeCount - 1, an
 * edge for every pair i < j whose weight is 0.5 or more (lighter pairs and
 * self-loops count for nothing), and the cost of a layout is the sum over the
 * edges of weight times the grid (row plus column) distance of their cells.
 * A cell is numbered row * gridSide + column.
 *
 * Every function returns GRIDLP_OK or an error code of gridlp.h, with a
 * message in the report; none of them ends the process.
 */
#ifndef GRIDLP_LAYOUT_SEARCH_H
#define GRIDLP_LAYOUT_SEARCH_H

#include "gridlp/gridlp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Why a search stopped; gridlp_search_report.stopReason. */
enum {
    GRIDLP_SEARCH_STOP_TIME = 0,    /* the time limit was reached */
    GRIDLP_SEARCH_STOP_EFFORT = 1,  /* every run made its number of moves */
    GRIDLP_SEARCH_STOP_BOUND = 2,   /* the cost met the lower bound: the layout is optimal */
    GRIDLP_SEARCH_STOP_CANCEL = 3   /* *options->cancel became nonzero */
};

/* What a search has reached so far, handed to gridlp_search_options.progress. */
enum {
    GRIDLP_SEARCH_PHASE_BOUND = 0,   /* computing the lower bound */
    GRIDLP_SEARCH_PHASE_GLOBAL = 1,  /* building the first layout (embedding, coarsening) */
    GRIDLP_SEARCH_PHASE_REFINE = 2,  /* improving layouts by local moves */
    GRIDLP_SEARCH_PHASE_EXACT = 3    /* the exact search's tree */
};

typedef struct gridlp_search_progress {
    double seconds;     /* wall-clock seconds since the call began */
    double bestCost;    /* cost of the best layout so far; negative before there is one */
    double lowerBound;  /* the best lower bound so far (0 before there is one) */
    long long moves;    /* moves (or tree nodes) tried so far, over all threads */
    int phase;          /* GRIDLP_SEARCH_PHASE_* */
} gridlp_search_progress;

typedef struct gridlp_search_options {
    /* Wall-clock seconds for the whole call; 0: no time limit (effort must
     * then be above 0). Negative, NaN or infinite is an ARGUMENT error. */
    double timeLimit;
    /* Moves tried by each independent run; 0: no limit on moves (timeLimit
     * must then be above 0). With a limit on moves and none on time, the
     * same seed, effort and thread count give the same layout. */
    long long effort;
    /* Seed of the pseudo-random moves. */
    unsigned long long seed;
    /* Independent runs in parallel; 0: one per core. */
    int threads;
    /* Side of the grid; 0: the model's side for nodeCount (as iMax). A side
     * whose cells are fewer than the nodes is an ARGUMENT error. */
    int gridSide;
    /* Optional starting layout: the cell of every node (nodeCount entries,
     * distinct, inside the grid), or null. */
    const int* startCells;
    /* Optional: when non-null and the value becomes nonzero, the search
     * stops at its next check and returns the best layout so far. */
    const volatile int* cancel;
    /* Optional grid shape and pinned nodes (gridlp.h); null: the square grid
     * of gridSide. With a shape, gridSide must be 0 or equal to both rows
     * and columns (rows and columns both 0: the square of gridSide, with the
     * pins given). Pinned nodes never leave their cells: the random and
     * global starts put them there first, the annealing never moves them
     * nor swaps another node into their cells, and the exact search places
     * them first. ARGUMENT errors: rows or columns negative, or only one of
     * them 0; fewer cells than nodes; a gridSide that disagrees; fixedCount
     * negative, or above 0 without fixedNodes and fixedCells; a pinned node
     * outside 0..nodeCount-1 or pinned twice; a pinned cell outside the grid
     * or given twice; startCells that put a pinned node elsewhere. The lower
     * bound ignores the pins (a bound on every layout of the grid is one on
     * those that keep them), so provenOptimal stays exact. */
    const gridlp_grid* grid;
    /* Optional: called a few times a second (at most about 10) and once at
     * the end, never two calls at a time, from one of the search's threads,
     * with what the search has reached; it must return quickly and must not
     * call the library. context is handed back unchanged. */
    void (*progress)(const gridlp_search_progress* progress, void* context);
    void* progressContext;
} gridlp_search_options;

typedef struct gridlp_search_report {
    double cost;          /* cost of the layout returned */
    double lowerBound;    /* the library's own lower bound on any layout's cost */
    int gridSide;         /* side of the grid the layout lies on; 0 when the
                           * grid is a rectangle (rows != columns) */
    int provenOptimal;    /* nonzero when lowerBound >= cost, compared exactly: the
                           * bound carries margins for rounding, and cost is
                           * summed afresh from the layout */
    int stopReason;       /* GRIDLP_SEARCH_STOP_* */
    long long moves;      /* moves tried, over all runs */
    double seconds;       /* wall-clock time of the call */
    char message[512];    /* text of the failure, "" on success */
    char boundMethod[32]; /* which bound gave lowerBound: "odd cycles", "stars",
                           * "assignment", "eigenvalue", "quadratic program",
                           * "edge-length LP", "exact search"; "" when none did */
} gridlp_search_report;

/* Fills *options with the defaults: 1 second, no limit on moves, seed 1, one
 * run per core, the model's grid side, no start, no cancel flag, the square
 * grid (grid null), no progress callback. */
GRIDLP_API void gridlp_default_search_options(gridlp_search_options* options);

/* Searches a layout of the n x n weight matrix (entry (i, j) at offset
 * i * rowStride + j; the pairs i < j are read). cells receives nodeCount
 * entries: the cell of every node. A NaN or infinite weight is an ARGUMENT
 * error; working storage that cannot be had is a MEMORY error. report may be
 * null. */
GRIDLP_API int gridlp_search_layout(const double* weights, int rowStride, int nodeCount,
                                    const gridlp_search_options* options, int* cells,
                                    gridlp_search_report* report);

/* The same for a graph given as edges: edge k joins edgeFrom[k] and
 * edgeTo[k] (either order) with weight edgeWeight[k]. The weights of the
 * same pair add up first, and the pair is an edge when its sum is 0.5 or
 * more, as in the tool's matrix; self-loops are ignored. A node outside
 * 0..nodeCount - 1 or a weight that is not finite is an ARGUMENT error.
 * Memory is linear in nodes plus edges, so large sparse graphs never become
 * a matrix. */
GRIDLP_API int gridlp_search_layout_edges(int nodeCount, long long edgeCount, const int* edgeFrom,
                                          const int* edgeTo, const double* edgeWeight,
                                          const gridlp_search_options* options, int* cells,
                                          gridlp_search_report* report);

/* A lower bound on the cost of every layout of the graph on a grid of side
 * gridSide (0: the model's side), without searching: *bound receives it and
 * report->boundMethod the method that gave it. The bounds (odd cycles, stars,
 * an edge-length LP, an assignment bound, the projected eigenvalue bound and
 * the convex quadratic program bound) stop after at most 10 seconds, keeping the best
 * reached. In all calls a graph whose costliest layout (total weight times
 * 2 (gridSide - 1)) is not finite or above DBL_MAX / 1e30 is an ARGUMENT
 * error: its costs could overflow. */
GRIDLP_API int gridlp_layout_lower_bound_edges(int nodeCount, long long edgeCount, const int* edgeFrom,
                                               const int* edgeTo, const double* edgeWeight, int gridSide,
                                               double* bound, gridlp_search_report* report);

/* As gridlp_layout_lower_bound_edges, on the grid of grid (gridlp.h; null,
 * or rows and columns both 0: the model's square). The grid is checked as
 * the search checks options->grid, pins included; the bound holds for every
 * layout of the grid, so for those that keep the pins too, which it leaves
 * out. report->gridSide is the side of a square grid, 0 for a rectangle. */
GRIDLP_API int gridlp_layout_lower_bound_grid_edges(int nodeCount, long long edgeCount, const int* edgeFrom,
                                                    const int* edgeTo, const double* edgeWeight,
                                                    const gridlp_grid* grid, double* bound,
                                                    gridlp_search_report* report);

/* Exact search: a branch and bound over the placements of the nodes that
 * proves its layout optimal when it has ruled out every other. It takes the
 * graph as gridlp_search_layout_edges does, and of the options timeLimit (0:
 * no limit), cancel, gridSide, startCells (the first layout to beat; without
 * one the layout search finds it within a tenth of the time limit, with up to
 * `threads` runs) and seed; effort is not read. In the report, provenOptimal
 * is nonzero and stopReason GRIDLP_SEARCH_STOP_BOUND only when the tree was
 * exhausted; on GRIDLP_SEARCH_STOP_TIME or GRIDLP_SEARCH_STOP_CANCEL, cells
 * holds the best layout found and lowerBound the least bound of the branches
 * still open, never above the optimum. moves counts the tree's nodes;
 * boundMethod is "exact search" when the tree gave lowerBound. Graphs of more
 * than 1000 nodes are an ARGUMENT error. */
GRIDLP_API int gridlp_exact_search_edges(int nodeCount, long long edgeCount, const int* edgeFrom, const int* edgeTo,
                                         const double* edgeWeight, const gridlp_search_options* options, int* cells,
                                         gridlp_search_report* report);

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* GRIDLP_LAYOUT_SEARCH_H */
