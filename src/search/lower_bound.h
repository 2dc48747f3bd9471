// Lower bounds on the cost of every layout of a graph on a square grid.
#pragma once

#include "search/sparse_graph.h"

namespace gridlp::search {

// The best of the bounds below; each holds for every layout.
//  - Every edge is at least one step long: the sum of the weights; and an
//    odd cycle has an edge at least two steps long.
//  - Star bound: a node's edges, heaviest first, are at best as long as the
//    distances from the grid's most central cell to the nearest other cells.
//  With whole weights the bound is rounded up to a whole number.
//  - Assignment bound (graphs small enough to solve it): the star bound of
//    each node at its own cell, with the cells an injective assignment.
double layoutLowerBound(const SparseGraph& graph, int side);

// True when cost meets bound, allowing for rounding in the sums.
bool meetsBound(double cost, double bound);

}  // namespace gridlp::search
