// The weight levels of the model, each named for what it decides.
#pragma once

namespace gridlp {

// A pair of this weight or more is an edge; a lighter pair is 0.0 in the
// working matrix. NaN is not below it and is kept.
inline constexpr double kLeastEdgeWeight = 0.5;

// After intake an entry is 0.0 or an edge's weight, so an entry above this
// level is an edge: a term of the objective, a neighbour of a star. NaN is
// not above it.
inline constexpr double kEdgeEntryLevel = 0.001;

// A pair heavier than this is strong: the clique rows join strong pairs, and
// a five-cycle closes over a strong edge.
inline constexpr double kStrongPairLevel = 0.9;

}  // namespace gridlp
