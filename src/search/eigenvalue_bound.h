// The projected eigenvalue bound (Hadley, Rendl and Wolkowicz 1992) on the
// cost of every layout.
#pragma once

#include "search/projected_problem.h"

namespace gridlp::search {

// With Y = V^T X V orthogonal for every permutation X, tr(Â Y B̂ Y^T) is at
// least the least scalar product of the eigenvalues of Â and B̂ (ascending
// against descending), and the linear term at least its least pairing; half
// of their sum less s(A)s(B)/m^2 bounds every layout. Lowered by a rounding
// margin (eigenvalueRoundingMargin).
double eigenvalueBound(const ProjectedProblem& problem);

// Margin for the rounding of the eigenvalues: a symmetric eigensolver
// (Householder tridiagonalisation, then QR) returns the exact eigenvalues of
// a matrix within c m eps ||M|| of the given one, c a small constant, so each
// eigenvalue is off by at most that (Weyl), and the scalar product of the
// two spectra by at most 2 c m^1.5 eps ||A||_F ||B||_F. 1e-11 m^2 scale
// covers c up to 22500 sqrt(m), far above what the solvers reach.
double eigenvalueRoundingMargin(const ProjectedProblem& problem);

}  // namespace gridlp::search
