// The convex quadratic program bound (Anstreicher and Brixius 2001) on the
// cost of every layout.
#pragma once

#include "search/bound_limits.h"
#include "search/projected_problem.h"

namespace gridlp::search {

// Let (s, t) be a dual solution of the assignment of the eigenvalues of Â
// (ascending, i) to those of B̂ (descending, j): s_i + t_j <= l_i m_j, with
// equality for i = j. In the eigenvector bases of Â and B̂ the operator
// Y -> Â Y B̂ - S Y - Y T (S = W diag(s) W^T, T = U diag(t) U^T) is diagonal
// with entries l_i m_j - s_i - t_j >= 0, so
//   q(X) = tr(A X B X^T) - tr(V S V^T X X^T) - tr(V T V^T X^T X) + sum s + sum t
// is convex on the doubly stochastic matrices, and equal to tr(A X B X^T) on
// the permutations (there X X^T = X^T X = I). Its least value over the
// doubly stochastic matrices therefore bounds every layout (twice its cost).
// Frank-Wolfe steps approach it: at each X, q(X) + min_Z <grad q(X), Z - X>
// over permutations Z (a linear assignment, bounded from below by its dual)
// is below the least q by convexity. The best such value, halved and lowered
// by a rounding margin, is returned; stopping early gives a weaker bound.
// iterations caps the steps.
double quadraticProgramBound(const ProjectedProblem& problem, int iterations, const BoundLimits& limits);

}  // namespace gridlp::search
