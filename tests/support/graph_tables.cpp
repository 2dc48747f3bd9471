/*
 * Builds test graphs as weight matrices and gathers them in one named table. Unweighted hubs and
 * bare cliques also get a layout and a cost worked out from grid distances, on the side that
 * sideFor gives; the other entries leave the layout empty and the cost at 0. The random builders
 * seed their own generator from the argument, so a graph depends on the order of its draws: adding
 * or moving one changes what the same seed yields. Weights come from short fixed pools.
 */
#include "support/graph_tables.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>

namespace gridlp::testing {

namespace {

// Manhattan distance between two cell numbers. On side 4, cells 1 (row 0, column 1) and 14 (row 3,
// column 2) are 3 + 1 = 4 apart.
int distance(int side, int a, int b) { return std::abs(a / side - b / side) + std::abs(a % side - b % side); }

// For 6 nodes k stops at 3 and the side is 4. expectedGridSide in model_invariants.cpp follows the
// same rule, so a change here belongs there too.
int sideFor(int nodes) {
    int k = 2;
    while (k * k < nodes) ++k;
    return k + 1;
}

double drawWeight(std::mt19937& random) {
    static constexpr double kPool[] = {0.3, 0.5, 0.75, 0.9, 0.95, 1.0, 2.5};
    // The bounds 0 and 6 are the first and last index of kPool and must follow its length.
    return kPool[std::uniform_int_distribution<int>(0, 6)(random)];
}

// Depth-first search over sets of cells. Each call takes cells from next upwards, so a set is
// visited in one order and not in all its permutations. sum holds the distances between the pairs
// already chosen.
void search(int side, int count, int next, CellList& chosen, int sum, int& best, CellList& bestCells) {
    // Distances are not negative, so a partial sum that has reached best cannot end below it. Ties
    // are cut too, which keeps the first layout found.
    if (sum >= best) return;
    if (static_cast<int>(chosen.size()) == count) {
        best = sum;
        bestCells = chosen;
        return;
    }
    for (int cell = next; cell < side * side; ++cell) {
        int added = 0;
        for (int other : chosen) added += distance(side, cell, other);
        chosen.push_back(cell);
        search(side, count, cell + 1, chosen, sum + added, best, bestCells);
        chosen.pop_back();
    }
}

// Hub with all weights 1 and nothing else: leaves on the cells nearest the
// hub's cell in the middle of the grid.
NamedGraph pureHub(int leaves) {
    NamedGraph graph{"hub of degree " + std::to_string(leaves), hubGraph(leaves, 0, 0, false, 0), {}, 0.0};
    const int side = sideFor(graph.matrix.n);
    const int centre = (side / 2) * side + side / 2;
    CellList byDistance(static_cast<std::size_t>(side * side));
    std::iota(byDistance.begin(), byDistance.end(), 0);
    // The centre has distance 0 and comes first, so node 0, the hub, lands on it. The stable sort
    // keeps equally distant cells in index order, which makes the layout reproducible.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [&](int a, int b) { return distance(side, centre, a) < distance(side, centre, b); });
    graph.optimalCells.assign(byDistance.begin(), byDistance.begin() + leaves + 1);
    // Only a lower bound unless the nearest rings fit on the grid; the test
    // checks that the layout reaches it.
    graph.optimalCost = nearestCellsDistanceSum(leaves);
    return graph;
}

// Clique of weight-1 pairs on nodes 0..size-1 and isolated extra nodes:
// members on the tightest cells, the others on free cells.
NamedGraph pureClique(int size, int extraNodes) {
    NamedGraph graph{"strong clique of " + std::to_string(size), Matrix(size + extraNodes), {}, 0.0};
    for (int i = 0; i < size; ++i)
        for (int j = i + 1; j < size; ++j) graph.matrix.edge(i, j, 1.0);
    const int side = sideFor(graph.matrix.n);
    int sum = 0;
    graph.optimalCells = tightestCells(size, side, &sum);
    // Isolated nodes add no cost wherever they lie, so the free cells are handed out in index
    // order until each node has one.
    for (int cell = 0; cell < side * side && static_cast<int>(graph.optimalCells.size()) < graph.matrix.n; ++cell)
        if (std::find(graph.optimalCells.begin(), graph.optimalCells.end(), cell) == graph.optimalCells.end())
            graph.optimalCells.push_back(cell);
    // The edges weigh 1, so the cost equals the sum of distances.
    graph.optimalCost = sum;
    return graph;
}

}  // namespace

Matrix completeGraph(int nodes, double weight) {
    Matrix matrix(nodes);
    for (int i = 0; i < nodes; ++i)
        for (int j = i + 1; j < nodes; ++j) matrix.edge(i, j, weight);
    return matrix;
}

Matrix hubGraph(int leaves, int extraNodes, int extraEdges, bool weighted, unsigned seed) {
    std::mt19937 random(seed);
    const int nodes = 1 + leaves + extraNodes;
    Matrix matrix(nodes);
    // A draw of 0.3 is raised to 0.5, the least weight a hub edge can have. Without weighted, no
    // draw is made.
    for (int leaf = 1; leaf <= leaves; ++leaf) matrix.edge(0, leaf, weighted ? std::max(0.5, drawWeight(random)) : 1.0);
    // Starting at 1 keeps extra edges off the hub, so its degree stays at leaves. The range needs
    // at least one node besides the hub.
    std::uniform_int_distribution<int> other(1, nodes - 1);
    for (int added = 0; added < extraEdges; ++added) {
        const int a = other(random), b = other(random);
        // A draw with equal ends is dropped and not repeated, so extraEdges is an upper limit.
        if (a != b) matrix.edge(a, b, weighted ? drawWeight(random) : 1.0);
    }
    return matrix;
}

Matrix randomWeightedGraph(int nodes, double edgeChance, bool asymmetric, unsigned seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution isEdge(edgeChance);
    Matrix matrix(nodes);
    for (int i = 0; i < nodes; ++i) {
        for (int j = i + 1; j < nodes; ++j) {
            if (isEdge(random)) matrix.at(i, j) = drawWeight(random);
            // The lower triangle takes draws of its own, so one seed gives different upper
            // triangles with and without asymmetric.
            if (asymmetric) {
                if (isEdge(random)) matrix.at(j, i) = drawWeight(random);
            } else {
                matrix.at(j, i) = matrix.at(i, j);
            }
        }
    }
    return matrix;
}

Matrix strongCliqueGraph(int cliqueSize, int extraNodes, bool noise, unsigned seed) {
    std::mt19937 random(seed);
    const int nodes = cliqueSize + extraNodes;
    std::vector<int> order(static_cast<std::size_t>(nodes));
    std::iota(order.begin(), order.end(), 0);
    // The first cliqueSize entries of the shuffled order become the clique, which spreads its
    // members over the node numbers.
    std::shuffle(order.begin(), order.end(), random);
    Matrix matrix(nodes);
    if (noise) {
        // The highest value, 0.95, lies above the lowest strong weight, 0.91, so a pair outside
        // the clique can be as strong as one inside.
        static constexpr double kWeak[] = {0.5, 0.6, 0.75, 0.9, 0.95};
        std::bernoulli_distribution isEdge(0.4);
        for (int i = 0; i < nodes; ++i)
            for (int j = i + 1; j < nodes; ++j)
                if (isEdge(random)) matrix.edge(i, j, kWeak[std::uniform_int_distribution<int>(0, 4)(random)]);
    }
    static constexpr double kStrong[] = {0.91, 1.0, 1.5, 3.0};
    for (int a = 0; a < cliqueSize; ++a)
        for (int b = a + 1; b < cliqueSize; ++b)
            matrix.edge(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)],
                        kStrong[std::uniform_int_distribution<int>(0, 3)(random)]);
    return matrix;
}

// The window reaches 20 cells each way from its centre, so the rings up to distance 20, which hold
// 840 cells, are complete. For count 5 the sum is 4 * 1 + 2 = 6.
int nearestCellsDistanceSum(int count) {
    constexpr int kSide = 41;
    constexpr int kCentre = (kSide / 2) * kSide + kSide / 2;
    std::vector<int> distances;
    for (int cell = 0; cell < kSide * kSide; ++cell)
        if (cell != kCentre) distances.push_back(distance(kSide, kCentre, cell));
    std::sort(distances.begin(), distances.end());
    return std::accumulate(distances.begin(), distances.begin() + count, 0);
}

// With count 3 and side 3 the first set tried, cells 0, 1 and 2, has sum 1 + 1 + 2 = 4 and stays,
// as no other set is lower. If count exceeds the number of cells, the result is empty and the sum
// stays at 1 << 30.
CellList tightestCells(int count, int side, int* sum) {
    CellList chosen, bestCells;
    int best = 1 << 30;
    search(side, count, 0, chosen, 0, best, bestCells);
    if (sum) *sum = best;
    return bestCells;
}

std::vector<NamedGraph> cutFamilyGraphs() {
    std::vector<NamedGraph> table;
    for (int leaves = 5; leaves <= 13; ++leaves) {
        table.push_back(pureHub(leaves));
        table.push_back({"weighted hub of degree " + std::to_string(leaves) + " with other edges",
                         hubGraph(leaves, 3, 8, true, 100u + static_cast<unsigned>(leaves)), {}, 0.0});
    }
    // The seeds of the random entries are kept apart by offsets: 1 to 4, 11 to 14, 21 to 24, then
    // 31, 41, 105 to 113 and 203 to 209.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        table.push_back({"dense weighted, 5 nodes, seed " + std::to_string(seed), randomWeightedGraph(5, 0.8, false, seed), {}, 0.0});
        table.push_back({"dense weighted, 10 nodes, seed " + std::to_string(seed), randomWeightedGraph(10, 0.7, false, 10 + seed), {}, 0.0});
        table.push_back({"dense weighted, 16 nodes, seed " + std::to_string(seed), randomWeightedGraph(16, 0.6, false, 20 + seed), {}, 0.0});
    }
    table.push_back({"dense weighted, 6 nodes", randomWeightedGraph(6, 0.9, false, 31), {}, 0.0});
    table.push_back({"asymmetric weighted, 9 nodes", randomWeightedGraph(9, 0.6, true, 41), {}, 0.0});
    for (int size = 3; size <= 9; ++size) {
        // This runs the exhaustive search. Size 9 with 2 extra nodes means 9 out of 25 cells,
        // about two million sets before pruning, so larger sizes soon become slow.
        table.push_back(pureClique(size, size <= 4 ? 1 : 2));
        table.push_back({"strong clique of " + std::to_string(size) + " among other edges",
                         strongCliqueGraph(size, 5, true, 200u + static_cast<unsigned>(size)), {}, 0.0});
    }
    table.push_back({"twelve strong nodes", completeGraph(12, 1.0), {}, 0.0});
    return table;
}

}  // namespace gridlp::testing
