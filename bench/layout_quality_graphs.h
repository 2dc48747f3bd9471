// Seeded graphs for the layout-quality bench, as edge lists.
#pragma once

#include <string>
#include <vector>

namespace gridlp::bench {

struct EdgeListGraph {
    int nodes = 0;
    std::vector<int> from, to;
    std::vector<double> weight;
    void add(int a, int b, double w) {
        from.push_back(a);
        to.push_back(b);
        weight.push_back(w);
    }
};

// The k x k grid graph, nodes numbered in a shuffled order. Least cost: its
// edge count, 2k(k - 1).
EdgeListGraph scrambledGrid(int k, unsigned seed);
// A random tree: each node after the first joins an earlier one, uniformly.
EdgeListGraph randomTree(int nodes, unsigned seed);
// A cycle of the given length, nodes shuffled.
EdgeListGraph shuffledCycle(int length, unsigned seed);
// Every pair an edge with the given chance, integer weights 1 to 5.
EdgeListGraph randomWeighted(int nodes, double chance, unsigned seed);
// Points uniform in the unit square, each joined to its 3 nearest, integer
// weights 1 to 3 (a pair chosen from both ends counts once).
EdgeListGraph randomGeometric(int nodes, unsigned seed);

// Builds a graph from its description "KIND:ARG[:ARG]:SEED", e.g.
// "grid:7:1", "tree:60:3", "cycle:45:2", "random:50:0.1:4", "geometric:5000:7".
// Throws std::invalid_argument on a description it cannot read.
EdgeListGraph graphFromDescription(const std::string& description);

// "N M" on the first line, then "u v w" per edge; and the reverse.
std::string edgeListText(const EdgeListGraph& graph);
EdgeListGraph readEdgeList(const std::string& path);

}  // namespace gridlp::bench
