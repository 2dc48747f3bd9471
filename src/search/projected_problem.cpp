#include "search/projected_problem.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "search/grid_layout.h"

namespace gridlp::search {

Eigen::MatrixXd reflected(const Eigen::MatrixXd& matrix, const Eigen::VectorXd& reflector) {
    // H M H = M - b u p^T - b p u^T + b^2 (u^T p) u u^T with p = M u: O(m^2)
    // in place of two products. M is symmetric here.
    const double b = 2.0 / reflector.squaredNorm();
    const Eigen::VectorXd p = matrix * reflector;
    Eigen::MatrixXd result = matrix;
    result.noalias() -= b * reflector * p.transpose();
    result.noalias() -= b * p * reflector.transpose();
    result.noalias() += (b * b * reflector.dot(p)) * reflector * reflector.transpose();
    return result;
}

std::optional<ProjectedProblem> projectedProblem(const SparseGraph& graph, GridShape grid, const BoundLimits& limits) {
    const int m = static_cast<int>(grid.cellCount());
    if (m < 2 || limits.stopRequested()) return std::nullopt;
    ProjectedProblem problem;
    problem.flow = Eigen::MatrixXd::Zero(m, m);
    for (int node = 0; node < graph.nodeCount; ++node)
        for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k)
            problem.flow(node, graph.neighbours[k]) = graph.weights[k];
    // The grid's own distances, rectangle or square: the eigenvalue and
    // quadratic-program bounds built on them hold for its layouts alone.
    problem.distance.resize(m, m);
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) problem.distance(a, b) = cellDistance(grid, a, b);

    problem.reflector = Eigen::VectorXd::Constant(m, 1.0 / std::sqrt(static_cast<double>(m)));
    problem.reflector(0) -= 1.0;

    const Eigen::MatrixXd flowHat = reflected(problem.flow, problem.reflector).bottomRightCorner(m - 1, m - 1);
    const Eigen::MatrixXd distanceHat =
        reflected(problem.distance, problem.reflector).bottomRightCorner(m - 1, m - 1);
    // Each decomposition is O(m^3) and cannot be interrupted: the limits are
    // read between them, and the size caps of the callers keep each short.
    if (limits.stopRequested()) return std::nullopt;
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> flowSolver(flowHat);
    if (flowSolver.info() != Eigen::Success || limits.stopRequested()) return std::nullopt;
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> distanceSolver(distanceHat);
    if (distanceSolver.info() != Eigen::Success) return std::nullopt;
    problem.flowValues = flowSolver.eigenvalues();
    problem.flowVectors = flowSolver.eigenvectors();
    problem.distanceValues = distanceSolver.eigenvalues().reverse();
    problem.distanceVectors = distanceSolver.eigenvectors().rowwise().reverse();

    // The linear term pairs weighted degrees with distance sums: by the
    // rearrangement inequality the least pairing is ascending against
    // descending.
    const Eigen::VectorXd degreeSums = problem.flow.rowwise().sum();
    const Eigen::VectorXd distanceSums = problem.distance.rowwise().sum();
    std::vector<double> degrees(degreeSums.data(), degreeSums.data() + m);
    std::vector<double> reach(distanceSums.data(), distanceSums.data() + m);
    std::sort(degrees.begin(), degrees.end());
    std::sort(reach.begin(), reach.end(), std::greater<double>());
    double pairing = 0.0;
    for (int k = 0; k < m; ++k) pairing += degrees[k] * reach[k];
    problem.linearLeast = 2.0 * pairing / m;
    problem.constant = degreeSums.sum() * distanceSums.sum() / (static_cast<double>(m) * m);
    problem.scale = problem.flow.norm() * problem.distance.norm();
    return problem;
}

}  // namespace gridlp::search
