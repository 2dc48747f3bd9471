/* Prints the size of every structure of the public headers and the offset
 * of each field, as "struct field offset" lines and "struct sizeof size", so
 * that hosts which declare them again (Python's ctypes) can be checked. */
#include <stddef.h>
#include <stdio.h>

#include "gridlp/gridlp.h"

/* The # operator turns both arguments into text and the adjacent literals join, so each line
   carries its own struct and field name. A field renamed or removed in the header stops the build
   here. %zu fits the size_t that offsetof gives. */
#define FIELD(type, field) printf(#type " " #field " %zu\n", offsetof(type, field))
/* The size also shows padding at the end of a structure, which no offset reveals. The word sizeof
   stands where a field name would; being a keyword, it cannot clash with one. */
#define SIZE(type) printf(#type " sizeof %zu\n", sizeof(type))

/* Offsets depend on pointer size and alignment, so the output holds for the ABI this program is
   compiled for. */
int main(void) {
    /* Fields are listed by hand. A field added to the header needs its own line in its group;
       nothing here notices one left out, and the size may stay the same if it fills padding. */
    SIZE(gridlp_grid);
    FIELD(gridlp_grid, rows);
    FIELD(gridlp_grid, columns);
    FIELD(gridlp_grid, fixedCount);
    FIELD(gridlp_grid, fixedNodes);
    FIELD(gridlp_grid, fixedCells);

    SIZE(gridlp_options);
    FIELD(gridlp_options, cutMode);
    FIELD(gridlp_options, optTriangleRows);
    FIELD(gridlp_options, optCliqueCuts);
    FIELD(gridlp_options, optSymmetry);
    FIELD(gridlp_options, optStarCuts);
    FIELD(gridlp_options, optFiveNodeCuts);
    FIELD(gridlp_options, optNeighbourhoodCuts);
    FIELD(gridlp_options, fillGrid);
    FIELD(gridlp_options, dialect);
    FIELD(gridlp_options, cancel);
    FIELD(gridlp_options, flushEachLine);
    FIELD(gridlp_options, grid);

    SIZE(gridlp_report);
    FIELD(gridlp_report, nNodes);
    FIELD(gridlp_report, nEdges);
    FIELD(gridlp_report, iMax);
    FIELD(gridlp_report, edgeDensity);
    FIELD(gridlp_report, bytesWritten);
    FIELD(gridlp_report, rows);
    FIELD(gridlp_report, cliqueRowCount);
    FIELD(gridlp_report, systemError);
    FIELD(gridlp_report, message);

    SIZE(gridlp_search_progress);
    FIELD(gridlp_search_progress, seconds);
    FIELD(gridlp_search_progress, bestCost);
    FIELD(gridlp_search_progress, lowerBound);
    FIELD(gridlp_search_progress, moves);
    FIELD(gridlp_search_progress, phase);

    /* The names cancel and grid occur in gridlp_options too, so a line is identified by struct and
       field together. */
    SIZE(gridlp_search_options);
    FIELD(gridlp_search_options, timeLimit);
    FIELD(gridlp_search_options, effort);
    FIELD(gridlp_search_options, seed);
    FIELD(gridlp_search_options, threads);
    FIELD(gridlp_search_options, gridSide);
    FIELD(gridlp_search_options, startCells);
    FIELD(gridlp_search_options, cancel);
    FIELD(gridlp_search_options, grid);
    FIELD(gridlp_search_options, progress);
    FIELD(gridlp_search_options, progressContext);

    SIZE(gridlp_search_report);
    FIELD(gridlp_search_report, cost);
    FIELD(gridlp_search_report, lowerBound);
    FIELD(gridlp_search_report, gridSide);
    FIELD(gridlp_search_report, provenOptimal);
    FIELD(gridlp_search_report, stopReason);
    FIELD(gridlp_search_report, moves);
    FIELD(gridlp_search_report, seconds);
    FIELD(gridlp_search_report, message);
    FIELD(gridlp_search_report, boundMethod);
    return 0;
}
