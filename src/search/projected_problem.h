// The layout problem as a quadratic assignment over the cells, seen in the
// space orthogonal to the all-ones vector, as the projected eigenvalue bound
// and the convex quadratic program bound both use it (Hadley, Rendl and
// Wolkowicz 1992; Anstreicher and Brixius 2001).
//
// With m cells, A the m x m weight matrix (both directions of every edge;
// empty cells are nodes of no edge) and B the grid distances, a layout is a
// permutation matrix X and costs tr(A X B X^T) / 2. Every X whose rows and
// columns sum to one is E/m + V Y V^T with V an orthonormal basis of the
// vectors orthogonal to e, Y = V^T X V, and then
//   tr(A X B X^T) = tr(Â Y B̂ Y^T) + (2/m) (Ae)^T X (Be) - s(A) s(B) / m^2,
// Â = V^T A V, B̂ = V^T B V, s(M) = e^T M e.
#pragma once

#include <Eigen/Dense>
#include <optional>

#include "graph/grid_shape.h"
#include "search/bound_limits.h"
#include "search/sparse_graph.h"

namespace gridlp::search {

struct ProjectedProblem {
    Eigen::MatrixXd flow;      // A
    Eigen::MatrixXd distance;  // B
    // u of the reflection H = I - 2 u u^T / (u^T u) that maps the first unit
    // vector to e / sqrt(m): H's other columns are the basis V.
    Eigen::VectorXd reflector;
    Eigen::VectorXd flowValues;       // eigenvalues of Â, ascending
    Eigen::MatrixXd flowVectors;      // their eigenvectors, in V's coordinates
    Eigen::VectorXd distanceValues;   // eigenvalues of B̂, descending
    Eigen::MatrixXd distanceVectors;  // their eigenvectors, in V's coordinates
    double linearLeast = 0.0;  // least (2/m) (Ae)^T X (Be) over permutations X
    double constant = 0.0;     // s(A) s(B) / m^2
    // ||A||_F ||B||_F: no tr(A X B X^T) with X doubly stochastic (spectral
    // norm 1) exceeds it, so rounding margins are measured against it.
    double scale = 0.0;
};

// Empty when the limits stop it before the eigenvectors are found.
std::optional<ProjectedProblem> projectedProblem(const SparseGraph& graph, GridShape grid, const BoundLimits& limits);

// H M H for the problem's reflection H (M is m x m): V^T M V is its lower
// right block, and H [0 0; 0 N] H is V N V^T.
Eigen::MatrixXd reflected(const Eigen::MatrixXd& matrix, const Eigen::VectorXd& reflector);

}  // namespace gridlp::search
