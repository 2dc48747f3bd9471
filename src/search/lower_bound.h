// Lower bounds on the cost of every layout of a graph on a square grid.
#pragma once

#include <vector>

#include "graph/grid_shape.h"
#include "search/bound_limits.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

struct LayoutBound {
    double value = 0.0;
    const char* method = "";  // the method that gave value; "" when none did
};

// The largest of the bounds below that ran within limits; each holds for
// every layout, and each is lowered by a margin that covers the rounding of
// its own computation.
//  - "odd cycles": every edge is at least one step long, and an odd cycle
//    has an edge at least two steps long (the grid is bipartite).
//  - "stars": a node's edges, heaviest first, are at best as long as the
//    distances from the grid's most central cell to the nearest other cells.
//  - "edge-length LP": a packing of star, clique and odd-cycle rows against
//    the edge weights, the dual of an LP over edge lengths, so that these
//    local costs share an edge's weight (edge_length_bound.h).
//  - "assignment" (graphs small enough to solve it): the star bound of each
//    node at its own cell, with the cells an injective assignment.
//  - "eigenvalue": the projected eigenvalue bound (eigenvalue_bound.h).
//  - "quadratic program": the convex quadratic program bound (qp_bound.h).
// When every weight is a whole multiple of a grain 2^-k (k <= 30; whole
// weights: k = 0) and the costliest layout is below 2^53 grains, every cost
// is summed exactly in doubles and the bound is rounded up to a whole number
// of grains after its margins.
// Otherwise it is lowered further by the most that rounding can take off a
// layout's computed cost, so that a computed cost at or below it is optimal.
LayoutBound layoutLowerBound(const SparseGraph& graph, GridShape grid, const BoundLimits& limits);

struct MethodBound {
    const char* method;
    double value;    // with the method's own margin, before the rounding above
    double seconds;  // time the method took
};

// Every method of layoutLowerBound that ran and gave a finite bound, in the
// order tried (the methods after the first stop being tried once limits ask
// to stop).
std::vector<MethodBound> layoutBoundsByMethod(const SparseGraph& graph, GridShape grid, const BoundLimits& limits);

// True when a layout of computed cost `cost` is proven optimal by `bound`
// from layoutLowerBound: bound >= cost, exactly.
bool meetsBound(double cost, double bound);

}  // namespace gridlp::search
