/*
 * Combines the spectra and scalars already held in a ProjectedProblem into one bound.
 */
#include "search/eigenvalue_bound.h"

namespace gridlp::search {

double eigenvalueRoundingMargin(const ProjectedProblem& problem) {
    const double m = static_cast<double>(problem.flow.rows());
    return 1e-11 * m * m * problem.scale;
}

double eigenvalueBound(const ProjectedProblem& problem) {
    // The least pairing needs the two vectors sorted in opposite orders.
    const double spectra = problem.flowValues.dot(problem.distanceValues);
    const double twiceCost = spectra + problem.linearLeast - problem.constant - eigenvalueRoundingMargin(problem);
    return twiceCost / 2.0;
}

}  // namespace gridlp::search
