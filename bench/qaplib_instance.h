// A QAPLIB instance whose locations are the cells of an R x C grid, as a
// graph to lay out on that grid.
#pragma once

#include <string>
#include <vector>

#include "layout_quality_graphs.h"

namespace gridlp::bench {

struct QaplibInstance {
    int rows = 0, columns = 0;  // the grid, cells numbered row by row
    int side = 0;               // rows on a square grid, 0 on a rectangle
    EdgeListGraph graph;      // pair i < j weighs (flow[i][j] + flow[j][i]) / 2
    std::vector<double> flow;      // n x n, as in the file
    std::vector<double> distance;  // n x n, the grid's Manhattan distances
};

// Reads QAPLIB's .dat format: n, then two n x n matrices. One of them must be
// the Manhattan distance of an R x C grid numbered row by row (R * C = n,
// R <= C; the squarest such grid is tried first); the other is the flow. Throws std::invalid_argument otherwise.
QaplibInstance readQaplib(const std::string& path);

// Half the QAP objective of the assignment node -> cells[node]: each
// unordered pair once, the cost of the layout in the library's sense.
double halfQapObjective(const QaplibInstance& instance, const std::vector<int>& cells);

}  // namespace gridlp::bench
