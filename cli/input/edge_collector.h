// Gathers named nodes and undirected weighted edges from the edge-based
// formats (edge list, DOT, GraphML) into a GraphInput.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "graph_input.h"

namespace gridlp::cli {

class EdgeCollector {
public:
    // The index of the node called name, adding it at the end when new:
    // node order is the order of first appearance.
    int node(const std::string& name);

    // Adds the edge {u, v}. where locates it for messages ("FILE:LINE:COL").
    // Throws InputError for a self-loop, and for an edge given before with a
    // different weight (the same weight again is accepted).
    void edge(int u, int v, double weight, const std::string& where);

    int nodeCount() const { return static_cast<int>(names_.size()); }

    // The graph, its edges sorted; where names the input in a later refusal
    // of the graph's size. Throws InputError for a graph without nodes.
    GraphInput take(const std::string& where);

private:
    struct Edge {
        int u, v;
        double weight;
        std::string where;
    };
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> index_;
    std::vector<Edge> edges_;
    std::unordered_map<unsigned long long, std::size_t> edgeIndex_;
};

}  // namespace gridlp::cli
