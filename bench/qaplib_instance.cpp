/*
 * Turns a QAPLIB file into a graph and a grid, and prices assignments on it. readQaplib reads both
 * matrices, finds which one is a grid's distance, and folds the other into undirected edges.
 * halfQapObjective works from the matrices kept in the instance, so its result can be held against
 * a cost computed from the edges.
 */
#include "qaplib_instance.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace gridlp::bench {

namespace {

std::vector<double> readMatrix(std::ifstream& in, int n, const std::string& path) {
    std::vector<double> matrix(static_cast<std::size_t>(n) * n);
    for (double& entry : matrix)
        if (!(in >> entry)) throw std::invalid_argument(path + ": expected two " + std::to_string(n) + " x " +
                                                        std::to_string(n) + " matrices");
    return matrix;
}

bool isGridDistance(const std::vector<double>& matrix, int n, int columns) {
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            // Cell a lies on row a / columns, column a % columns. With 3 columns, cells 1 and 5
            // are (0, 1) and (1, 2), at distance 2. The match must be exact.
            const int manhattan = std::abs(a / columns - b / columns) + std::abs(a % columns - b % columns);
            if (matrix[static_cast<std::size_t>(a) * n + b] != manhattan) return false;
        }
    return true;
}

}  // namespace

QaplibInstance readQaplib(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read " + path);
    int n = 0;
    if (!(in >> n) || n < 1) throw std::invalid_argument(path + ": expected the size n first");
    std::vector<double> first = readMatrix(in, n, path);
    std::vector<double> second = readMatrix(in, n, path);

    QaplibInstance instance;
    // QAPLIB gives the matrices in no fixed order: the distance is the one
    // that matches a grid, tried from the squarest shape out.
    for (int rows = static_cast<int>(std::sqrt(static_cast<double>(n)) + 1e-9); rows >= 1; --rows) {
        if (n % rows != 0) continue;
        const int columns = n / rows;
        if (isGridDistance(first, n, columns)) {
            instance.distance = std::move(first);
            instance.flow = std::move(second);
        } else if (isGridDistance(second, n, columns)) {
            instance.distance = std::move(second);
            instance.flow = std::move(first);
        } else {
            continue;
        }
        instance.rows = rows;
        instance.columns = columns;
        instance.side = rows == columns ? rows : 0;
        break;
    }
    // No shape matched, since a match sets rows to at least 1.
    if (instance.rows == 0)
        throw std::invalid_argument(path + ": neither matrix is the distance of a grid of " + std::to_string(n) +
                                    " cells");

    instance.graph.nodes = n;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // Flows of 3 one way and 0 the other make one edge of weight 1.5. The diagonal is left
            // out: a node is at distance 0 from itself. Pairs without flow get no edge.
            const double weight = (instance.flow[static_cast<std::size_t>(i) * n + j] +
                                   instance.flow[static_cast<std::size_t>(j) * n + i]) / 2.0;
            if (weight != 0.0) instance.graph.add(i, j, weight);
        }
    return instance;
}

double halfQapObjective(const QaplibInstance& instance, const std::vector<int>& cells) {
    const std::size_t n = static_cast<std::size_t>(instance.graph.nodes);
    double objective = 0.0;
    // Summing ordered pairs meets each unordered pair twice, hence the halving: flows 3 and 1 at
    // distance 2 give (6 + 2) / 2 = 4, the same as edge weight 2 times distance 2. cells needs an
    // entry below n for each node.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            objective += instance.flow[i * n + j] *
                         instance.distance[static_cast<std::size_t>(cells[i]) * n + static_cast<std::size_t>(cells[j])];
    return objective / 2.0;
}

}  // namespace gridlp::bench
