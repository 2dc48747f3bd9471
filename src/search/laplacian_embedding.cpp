/*
 * Splits a graph into connected components and gives each one planar coordinates. The component
 * lists fix a local numbering, which the position table inverts so that a component's Laplacian
 * can be assembled with indices from 0. A shift-invert eigensolver then works on that matrix
 * through the solve class, which factorises once and afterwards answers one linear system per
 * step. A stop request leaves the solver as an exception and becomes an empty result, whereas
 * numerical failure falls back to points on a line.
 */
#include "search/laplacian_embedding.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <Spectra/SymEigsShiftSolver.h>
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace gridlp::search {

namespace {

// Below this many nodes an eigensolver has too little room to work in.
constexpr int kLeastSpectralNodes = 6;

using SparseMatrix = Eigen::SparseMatrix<double>;

// Thrown out of the eigensolver when the limits stop it.
struct EmbeddingStopped {};

// (L - sigma I)^-1 by a sparse Cholesky factorisation, as the shift-invert
// eigensolver asks for. With sigma just below 0 the Laplacian's smallest
// eigenvalues become the largest of the inverse, far apart from the rest.
class ShiftedLaplacianSolve {
public:
    using Scalar = double;

    ShiftedLaplacianSolve(const SparseMatrix& laplacian, const StageLimits& limits)
        : laplacian_(laplacian), limits_(limits) {}
    Eigen::Index rows() const { return laplacian_.rows(); }
    Eigen::Index cols() const { return laplacian_.cols(); }
    void set_shift(double sigma) {
        SparseMatrix identity(laplacian_.rows(), laplacian_.cols());
        identity.setIdentity();
        // The Laplacian alone is singular, since constant vectors give 0. Subtracting a negative
        // sigma adds a small positive amount to the diagonal, which makes the matrix positive
        // definite.
        factor_.compute(laplacian_ - sigma * identity);
        if (factor_.info() != Eigen::Success) throw std::runtime_error("factorisation failed");
    }
    // Every step of the eigensolver comes here: the limits are read once a step.
    void perform_op(const double* in, double* out) const {
        if (limits_.stopRequested()) throw EmbeddingStopped{};
        Eigen::Map<const Eigen::VectorXd> x(in, laplacian_.rows());
        Eigen::Map<Eigen::VectorXd> y(out, laplacian_.rows());
        y.noalias() = factor_.solve(x);
    }

private:
    // Both references are held without a copy, so the matrix and the limits must outlive this
    // object.
    const SparseMatrix& laplacian_;
    const StageLimits& limits_;
    Eigen::SimplicialLDLT<SparseMatrix> factor_;
};

std::vector<Point> lineEmbedding(const std::vector<int>& component) {
    std::vector<Point> points(component.size());
    for (std::size_t k = 0; k < component.size(); ++k) points[k] = {static_cast<double>(k), 0.0};
    return points;
}

}  // namespace

std::vector<std::vector<int>> connectedComponents(const SparseGraph& graph) {
    std::vector<std::vector<int>> components;
    std::vector<char> seen(static_cast<std::size_t>(graph.nodeCount), 0);
    for (int root = 0; root < graph.nodeCount; ++root) {
        if (seen[root]) continue;
        std::vector<int> component{root};
        seen[root] = 1;
        // The list serves as its own queue. It is walked by index because push_back may reallocate
        // it, and nodes are marked when appended so that none enters twice.
        for (std::size_t at = 0; at < component.size(); ++at) {
            const int node = component[at];
            for (long long k = graph.first[node]; k < graph.first[node + 1]; ++k) {
                const int next = graph.neighbours[k];
                if (!seen[next]) {
                    seen[next] = 1;
                    component.push_back(next);
                }
            }
        }
        components.push_back(std::move(component));
    }
    // Being stable, the sort keeps components of equal size in order of their lowest node, so the
    // result is deterministic.
    std::stable_sort(components.begin(), components.end(),
                     [](const std::vector<int>& a, const std::vector<int>& b) { return a.size() > b.size(); });
    return components;
}

std::vector<int> positionsInComponents(int nodeCount, const std::vector<std::vector<int>>& components) {
    std::vector<int> position(static_cast<std::size_t>(nodeCount), -1);
    for (const std::vector<int>& component : components)
        for (std::size_t k = 0; k < component.size(); ++k) position[component[k]] = static_cast<int>(k);
    return position;
}

std::optional<std::vector<Point>> spectralEmbedding(const SparseGraph& graph, const std::vector<int>& component,
                                                    const std::vector<int>& position, const StageLimits& limits) {
    const int size = static_cast<int>(component.size());
    if (size < kLeastSpectralNodes) return lineEmbedding(component);
    if (limits.stopRequested()) return std::nullopt;

    std::vector<Eigen::Triplet<double>> entries;
    double degreeSum = 0.0;
    for (int k = 0; k < size; ++k) {
        const int node = component[k];
        double degree = 0.0;
        for (long long e = graph.first[node]; e < graph.first[node + 1]; ++e) {
            // Neighbours always lie in the same component, so their positions are valid local
            // indices. setFromTriplets adds up repeated entries, so parallel edges would merge
            // into one weight.
            entries.emplace_back(k, position[graph.neighbours[e]], -graph.weights[e]);
            degree += graph.weights[e];
        }
        // The diagonal holds the weighted degree, which makes each row sum to zero.
        entries.emplace_back(k, k, degree);
        degreeSum += degree;
    }
    SparseMatrix laplacian(size, size);
    laplacian.setFromTriplets(entries.begin(), entries.end());
    entries.clear();
    entries.shrink_to_fit();
    // The factorisation does not read the limits, so this is the last chance to stop before it.
    if (limits.stopRequested()) return std::nullopt;

    // The shift must sit well below the second eigenvalue, which for long
    // thin graphs is tiny, and still leave the factorisation well posed.
    const double sigma = -1e-9 * degreeSum / size;
    try {
        ShiftedLaplacianSolve op(laplacian, limits);
        const int wanted = 3;
        // Spectra needs a subspace larger than the number of eigenvalues wanted and no larger than
        // the matrix. The size check above guarantees at least 6 against 3.
        const int subspace = std::min(size, 20);
        Spectra::SymEigsShiftSolver<ShiftedLaplacianSolve> eigs(op, wanted, subspace, sigma);
        eigs.init();
        eigs.compute(Spectra::SortRule::LargestMagn, 1000, 1e-8);
        if (eigs.info() != Spectra::CompInfo::Successful) return lineEmbedding(component);
        const Eigen::VectorXd values = eigs.eigenvalues();
        const Eigen::MatrixXd vectors = eigs.eigenvectors();
        // Ascending eigenvalues: the first is the constant vector's 0.
        std::vector<int> order{0, 1, 2};
        // Sorts column indices so that the vectors stay paired with their values: values 0.5, 0.1,
        // 0 give the order 2, 1, 0, so x comes from column 1 and y from column 0.
        std::sort(order.begin(), order.end(), [&](int a, int b) { return values[a] < values[b]; });
        std::vector<Point> points(static_cast<std::size_t>(size));
        for (int k = 0; k < size; ++k) points[k] = {vectors(k, order[1]), vectors(k, order[2])};
        return points;
    } catch (const EmbeddingStopped&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        // This handler must precede the general one, since bad_alloc derives from std::exception
        // and would otherwise be turned into a line.
        throw;
    } catch (const std::exception&) {
        // A failed factorisation ends here too, as set_shift throws a runtime_error.
        return lineEmbedding(component);
    }
}

}  // namespace gridlp::search
