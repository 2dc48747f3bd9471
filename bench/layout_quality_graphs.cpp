/*
 * Makes the layout search's test graphs as edge lists and converts them to and from text.
 * graphFromDescription reads a kind and its numbers and calls one generator, each of which seeds
 * its own engine, so a graph depends only on its arguments for a given standard library. Nodes are
 * numbered from 0, and each generator adds an undirected edge in one direction. edgeListText and
 * readEdgeList share one format: a line with the node and edge counts, then one line per edge. Bad
 * input is reported by exceptions.
 */
#include "layout_quality_graphs.h"

#include "bench_graphs.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>

namespace gridlp::bench {

namespace {

// A random permutation of 0 to count - 1. It advances the caller's engine, so any later draw
// depends on it.
std::vector<int> shuffledLabels(int count, std::mt19937& random) {
    std::vector<int> label(static_cast<std::size_t>(count));
    std::iota(label.begin(), label.end(), 0);
    std::shuffle(label.begin(), label.end(), random);
    return label;
}

}  // namespace

// Builds a k by k grid whose labels are shuffled, so node numbers give no hint of position. A k of
// 3 gives 9 nodes and 12 edges, 2k(k - 1) in general.
EdgeListGraph scrambledGrid(int k, unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<int> label = shuffledLabels(k * k, random);
    EdgeListGraph graph;
    graph.nodes = k * k;
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) {
            // Looking only right and down adds each adjacency once. At k = 3, cell 5 ends its row,
            // so it gets only the edge down to cell 8.
            if (c + 1 < k) graph.add(label[r * k + c], label[r * k + c + 1], 1.0);
            if (r + 1 < k) graph.add(label[r * k + c], label[(r + 1) * k + c], 1.0);
        }
    return graph;
}

EdgeListGraph randomTree(int nodes, unsigned seed) {
    std::mt19937 random(seed);
    EdgeListGraph graph;
    graph.nodes = nodes;
    // Each node joins one with a smaller number, so the result is connected, has no cycle and
    // holds nodes - 1 edges. Starting at 1 keeps the range 0 to v - 1 from being empty.
    for (int v = 1; v < nodes; ++v) graph.add(v, std::uniform_int_distribution<int>(0, v - 1)(random), 1.0);
    return graph;
}

EdgeListGraph shuffledCycle(int length, unsigned seed) {
    std::mt19937 random(seed);
    const std::vector<int> label = shuffledLabels(length, random);
    EdgeListGraph graph;
    graph.nodes = length;
    // The modulo closes the ring: with length 5, the last step joins position 4 to position 0.
    for (int v = 0; v < length; ++v) graph.add(label[v], label[(v + 1) % length], 1.0);
    return graph;
}

// Weights are whole numbers from 1 to 5, drawn only for pairs that become edges, so another chance
// also shifts the draws of later pairs. Nothing forces the graph to be connected.
EdgeListGraph randomWeighted(int nodes, double chance, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> weight(1, 5);
    EdgeListGraph graph;
    graph.nodes = nodes;
    for (int i = 0; i < nodes; ++i)
        for (int j = i + 1; j < nodes; ++j)
            if (unit(random) < chance) graph.add(i, j, weight(random));
    return graph;
}

EdgeListGraph randomGeometric(int nodes, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(nodes)), y(static_cast<std::size_t>(nodes));
    for (int v = 0; v < nodes; ++v) x[v] = unit(random), y[v] = unit(random);
    // Two nodes can each be among the other's nearest. Storing the smaller number first makes both
    // finds the same pair, so the set keeps one edge: 2 finding 5 and 5 finding 2 both give (2,
    // 5).
    std::set<std::pair<int, int>> pairs;
    std::vector<std::pair<double, int>> distances;
    for (int v = 0; v < nodes; ++v) {
        distances.clear();
        // Squared distances order the same way as true ones, so no root is needed. Equal distances
        // fall back to the smaller node number.
        for (int u = 0; u < nodes; ++u)
            if (u != v) distances.push_back({(x[u] - x[v]) * (x[u] - x[v]) + (y[u] - y[v]) * (y[u] - y[v]), u});
        // With fewer than four nodes there are not three others to pick, so the count is capped
        // before the partial sort.
        const std::size_t nearest = std::min<std::size_t>(3, distances.size());
        std::partial_sort(distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(nearest), distances.end());
        for (std::size_t k = 0; k < nearest; ++k)
            pairs.insert({std::min(v, distances[k].second), std::max(v, distances[k].second)});
    }
    std::uniform_int_distribution<int> weight(1, 3);
    EdgeListGraph graph;
    graph.nodes = nodes;
    // The set is walked in sorted order, which fixes which weight each pair draws.
    for (const auto& [a, b] : pairs) graph.add(a, b, weight(random));
    return graph;
}

EdgeListGraph graphFromDescription(const std::string& description) {
    const std::vector<std::string> part = splitText(description, ':');
    // Reads fields on demand, so each kind asks only for those it needs: "grid:5:7" is side 5 with
    // seed 7. A missing field throws here, and one that is not a number throws from stod.
    auto number = [&](std::size_t index) {
        if (index >= part.size()) throw std::invalid_argument("missing field in " + description);
        return std::stod(part[index]);
    };
    const std::string& kind = part.empty() ? description : part[0];
    if (kind == "grid") return scrambledGrid(static_cast<int>(number(1)), static_cast<unsigned>(number(2)));
    if (kind == "tree") return randomTree(static_cast<int>(number(1)), static_cast<unsigned>(number(2)));
    if (kind == "cycle") return shuffledCycle(static_cast<int>(number(1)), static_cast<unsigned>(number(2)));
    if (kind == "random")
        return randomWeighted(static_cast<int>(number(1)), number(2), static_cast<unsigned>(number(3)));
    if (kind == "geometric") return randomGeometric(static_cast<int>(number(1)), static_cast<unsigned>(number(2)));
    throw std::invalid_argument("unknown graph kind in " + description);
}

std::string edgeListText(const EdgeListGraph& graph) {
    std::string text = std::to_string(graph.nodes) + " " + std::to_string(graph.from.size()) + "\n";
    char line[96];
    for (std::size_t k = 0; k < graph.from.size(); ++k) {
        // Seventeen significant digits let readEdgeList recover the exact double. Two ints and
        // such a number take about 50 characters at most, well within the buffer.
        std::snprintf(line, sizeof line, "%d %d %.17g\n", graph.from[k], graph.to[k], graph.weight[k]);
        text += line;
    }
    return text;
}

EdgeListGraph readEdgeList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read " + path);
    EdgeListGraph graph;
    std::size_t edges = 0;
    if (!(in >> graph.nodes >> edges)) throw std::invalid_argument(path + ": expected \"N M\" on the first line");
    for (std::size_t k = 0; k < edges; ++k) {
        int a, b;
        double w;
        // A list shorter than its announced count throws instead of returning a partial graph;
        // anything after the last announced edge is not read.
        if (!(in >> a >> b >> w)) throw std::invalid_argument(path + ": expected " + std::to_string(edges) + " edges");
        graph.add(a, b, w);
    }
    return graph;
}

}  // namespace gridlp::bench
