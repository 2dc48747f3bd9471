#include "search/qp_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "search/assignment.h"

namespace gridlp::search {

namespace {

// Rounding margin, against ||A||_F ||B||_F: besides the eigenvalues' errors
// (see eigenvalueRoundingMargin, 1e-11 m^2 scale), the computed S and T leave
// the quadratic form short of convex by c m eps scale at most, which over
// steps of Frobenius length^2 <= 2m costs 2 c m^2 eps scale, and the
// iterates' row and column sums drift by eps per step. 1e-10 m^2 scale covers
// c up to 2e5 and thousands of steps.
double roundingMargin(const ProjectedProblem& problem) {
    const double m = static_cast<double>(problem.flow.rows());
    return 1e-10 * m * m * problem.scale;
}

// The dual of the assignment of l (ascending) to mu (descending) with cost
// l_i mu_j, a Monge matrix whose least assignment is the identity: t_1 = 0,
// t_{k+1} = t_k + l_k (mu_{k+1} - mu_k), s_k = l_k mu_k - t_k; then
// l_i mu_j - s_i - t_j = sum over k between i and j of (l_k - l_i)(mu_{k+1} -
// mu_k) or its mirror, never negative. Rounding may leave a slack a hair
// below zero: s is lowered by the worst, which keeps the form convex.
void eigenvalueDual(const Eigen::VectorXd& l, const Eigen::VectorXd& mu, Eigen::VectorXd& s, Eigen::VectorXd& t) {
    const Eigen::Index n = l.size();
    s.resize(n);
    t.resize(n);
    t(0) = 0.0;
    for (Eigen::Index k = 0; k + 1 < n; ++k) t(k + 1) = t(k) + l(k) * (mu(k + 1) - mu(k));
    for (Eigen::Index k = 0; k < n; ++k) s(k) = l(k) * mu(k) - t(k);
    double worst = 0.0;
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j < n; ++j) worst = std::min(worst, l(i) * mu(j) - s(i) - t(j));
    s.array() += worst;
}

// V N V^T for N = vectors diag(values) vectors^T given in V's coordinates.
Eigen::MatrixXd liftedToCells(const Eigen::MatrixXd& vectors, const Eigen::VectorXd& values,
                              const Eigen::VectorXd& reflector) {
    const Eigen::Index m = reflector.size();
    Eigen::MatrixXd padded = Eigen::MatrixXd::Zero(m, m);
    padded.bottomRightCorner(m - 1, m - 1) = vectors * values.asDiagonal() * vectors.transpose();
    return reflected(padded, reflector);
}

}  // namespace

double quadraticProgramBound(const ProjectedProblem& problem, int iterations, const BoundLimits& limits) {
    const Eigen::Index m = problem.flow.rows();
    const double negativeInfinity = -std::numeric_limits<double>::infinity();
    Eigen::VectorXd s, t;
    eigenvalueDual(problem.flowValues, problem.distanceValues, s, t);
    const Eigen::MatrixXd sCells = liftedToCells(problem.flowVectors, s, problem.reflector);
    const Eigen::MatrixXd tCells = liftedToCells(problem.distanceVectors, t, problem.reflector);
    const double constant = s.sum() + t.sum();
    const Eigen::MatrixXd& a = problem.flow;
    const Eigen::MatrixXd& b = problem.distance;

    // The operator whose inner product with X is q(X) - constant; q's
    // gradient is twice it.
    auto form = [&](const Eigen::MatrixXd& x) -> Eigen::MatrixXd {
        Eigen::MatrixXd result = a * x * b;
        result.noalias() -= sCells * x;
        result.noalias() -= x * tCells;
        return result;
    };

    Eigen::MatrixXd x = Eigen::MatrixXd::Constant(m, m, 1.0 / static_cast<double>(m));
    Eigen::MatrixXd formX = form(x);
    double best = negativeInfinity;
    std::vector<double> gradient(static_cast<std::size_t>(m * m));
    for (int step = 0; step < iterations && !limits.stopRequested(); ++step) {
        const double value = (x.array() * formX.array()).sum() + constant;
        for (Eigen::Index i = 0; i < m; ++i)
            for (Eigen::Index j = 0; j < m; ++j) gradient[static_cast<std::size_t>(i * m + j)] = 2.0 * formX(i, j);
        const AssignmentResult direction =
            leastAssignment(gradient, static_cast<int>(m), static_cast<int>(m), limits);
        // q(Z) >= q(X) + <G, Z - X> for every Z, and <G, Z> >= the dual bound.
        const double atX = 2.0 * (x.array() * formX.array()).sum();
        const double bound = value + direction.lowerBound - atX;
        if (std::isfinite(bound)) best = std::max(best, bound);
        if (!direction.complete) break;

        // Exact line search on the quadratic towards the permutation found.
        Eigen::MatrixXd d = -x;
        for (Eigen::Index i = 0; i < m; ++i) d(i, direction.columnOf[static_cast<std::size_t>(i)]) += 1.0;
        const Eigen::MatrixXd formD = form(d);
        const double slope = 2.0 * (formX.array() * d.array()).sum();
        const double curvature = (d.array() * formD.array()).sum();
        if (!(slope < 0.0)) break;  // X is optimal on the polytope, up to rounding
        const double stepLength = curvature > 0.0 ? std::min(1.0, -slope / (2.0 * curvature)) : 1.0;
        x += stepLength * d;
        formX += stepLength * formD;
    }
    if (!std::isfinite(best)) return negativeInfinity;
    return (best - roundingMargin(problem)) / 2.0;
}

}  // namespace gridlp::search
