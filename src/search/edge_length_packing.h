// The dual of the edge-length LP, a fractional packing: a value y_r >= 0 for
// every row such that, on every edge, the rows that hold it take no more
// than its weight; the packing is worth sum_r excess_r y_r.
#pragma once

#include <vector>

#include "search/bound_limits.h"
#include "search/edge_length_rows.h"

namespace gridlp::search {

// Star rows, one family per node: any k of its edges have lengths summing
// to at least k + excess[k]. A node of too low a degree has none.
struct StarRows {
    std::vector<double> excess;  // by k, from starExcess
    std::vector<int> centres;    // nodes whose degree reaches a positive excess
};

// A packing by its sums: the worth and every edge's load (sum of the y of
// the rows holding it). It is feasible when no load exceeds its weight.
struct Packing {
    double worth = 0.0;
    std::vector<double> load;
};

// Fleischer's phases of the Garg-Koenemann method: edges get prices that
// grow exponentially with their load, and each round adds y to the rows
// whose price per unit of excess is within 1 + epsilon of the least. The
// loads may end above the weights; makeFeasible puts them right.
Packing packRows(const EdgeIndex& index, const LengthRows& rows, const StarRows& stars, double epsilon,
                 const BoundLimits& limits);

// Scales the packing down until every load fits its weight, then adds to
// each row in turn what its edges still have free, so that the packing
// returned is feasible and maximal.
void makeFeasible(const EdgeIndex& index, const LengthRows& rows, const StarRows& stars, Packing& packing);

}  // namespace gridlp::search
