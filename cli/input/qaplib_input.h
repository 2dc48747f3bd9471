// QAPLIB's quadratic assignment instances (".dat": n, then two n x n
// matrices) whose distance matrix is the grid distance of an R x C grid
// numbered row by row: the other matrix is the graph to lay out on exactly
// that grid.
#pragma once

#include "graph_input.h"
#include "input_text.h"

namespace gridlp::cli {

struct QaplibInstance {
    GraphInput graph;  // nodes "1".."n", as QAPLIB numbers the facilities
    int rows = 0;      // the grid the distance matrix describes
    int columns = 0;
};

// The flow matrix F becomes the weights w(i, j) = (F(i, j) + F(j, i)) / 2, so
// that a layout's cost is half the QAP objective (which counts each ordered
// pair), the figure QAPLIB's tables give divided by two. Either matrix may be
// the distances (row-major numbering fixes R and C). Throws InputError for anything else: a count that is not a
// whole number, too few or too many numbers, a negative flow, or no matrix
// that is a grid's distances ("... neither matrix is the grid distance of a
// rectangle numbered row by row; gridlp lays graphs out on grids only").
QaplibInstance readQaplib(const InputSource& source);

// True when the text has the shape of a QAPLIB instance: a first number n >= 1
// and then exactly 2 n^2 numbers, nothing else but blanks and line breaks.
bool looksLikeQaplib(const InputSource& source);

}  // namespace gridlp::cli
