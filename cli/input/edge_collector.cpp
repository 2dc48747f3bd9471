#include "edge_collector.h"

#include <algorithm>

#include "weight_text.h"

namespace gridlp::cli {

int EdgeCollector::node(const std::string& name) {
    const auto [found, added] = index_.try_emplace(name, static_cast<int>(names_.size()));
    if (added) names_.push_back(name);
    return found->second;
}

void EdgeCollector::edge(int u, int v, double weight, const std::string& where) {
    const std::string& name = names_[static_cast<std::size_t>(u)];
    if (u == v)
        throw InputError(where + ": self-loop on node '" + name +
                         "': a node has no distance to itself, so the edge means nothing on the grid; "
                         "remove it (a node alone on a line keeps it as an isolated node)");
    const unsigned long long low = static_cast<unsigned>(u < v ? u : v);
    const unsigned long long high = static_cast<unsigned>(u < v ? v : u);
    const auto [found, added] = edgeIndex_.try_emplace(low << 32 | high, edges_.size());
    if (added) {
        edges_.push_back(Edge{u, v, weight, where});
        return;
    }
    const Edge& earlier = edges_[found->second];
    if (earlier.weight != weight)
        throw InputError(where + ": edge " + name + " - " + names_[static_cast<std::size_t>(v)] +
                         " given again with weight " + weightText(weight) + ", but " + earlier.where +
                         " gave it weight " + weightText(earlier.weight) +
                         "; expected each edge once (or again with the same weight)");
}

GraphInput EdgeCollector::take(const std::string& where) {
    if (names_.empty()) throw InputError(where + ": expected a graph, found no nodes");
    GraphInput graph;
    graph.n = nodeCount();
    graph.names = std::move(names_);
    graph.sizeWhere = where;
    for (const Edge& e : edges_)
        if (e.weight != 0.0) graph.edges.push_back(GraphEdge{std::min(e.u, e.v), std::max(e.u, e.v), e.weight});
    std::sort(graph.edges.begin(), graph.edges.end(),
              [](const GraphEdge& a, const GraphEdge& b) { return a.u != b.u ? a.u < b.u : a.v < b.v; });
    return graph;
}

}  // namespace gridlp::cli
