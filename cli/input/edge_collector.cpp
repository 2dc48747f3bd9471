#include "input/edge_collector.h"

#include <algorithm>
#include <unordered_set>

#include "input/weight_text.h"

namespace gridlp::cli {

std::string countOf(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

int EdgeCollector::node(const std::string& key) {
    const auto [found, added] = index_.try_emplace(key, static_cast<int>(keys_.size()));
    if (added) {
        keys_.push_back(key);
        shown_.emplace_back();
    }
    return found->second;
}

void EdgeCollector::showAs(int node, const std::string& name) { shown_[static_cast<std::size_t>(node)] = name; }

void EdgeCollector::edge(int u, int v, double weight, const std::string& where) {
    const auto shown = [this](int node) -> const std::string& {
        const std::size_t at = static_cast<std::size_t>(node);
        return shown_[at].empty() ? keys_[at] : shown_[at];
    };
    const std::string& name = shown(u);
    if (u == v) {
        if (selfLoops_++ == 0) firstSelfLoop_ = name + " - " + name + " at " + where;
        return;
    }
    const std::string& other = shown(v);
    const unsigned long long low = static_cast<unsigned>(u < v ? u : v);
    const unsigned long long high = static_cast<unsigned>(u < v ? v : u);
    const auto [found, added] = edgeIndex_.try_emplace(low << 32 | high, edges_.size());
    if (added) {
        edges_.push_back(Edge{u, v, weight, where});
        return;
    }
    Edge& earlier = edges_[found->second];
    const std::string pair = name + " - " + other;
    switch (rule_) {
    case ParallelRule::Same:
        if (earlier.weight != weight)
            throw InputError(where + ": edge " + pair + " given again with weight " + weightText(weight) + ", but " +
                             earlier.where + " gave it weight " + weightText(earlier.weight) +
                             "; expected each edge once (or again with the same weight)");
        if (!earlier.merged && mergedPairs_++ == 0) firstMerge_ = pair + " at " + where;
        break;
    case ParallelRule::Refuse:
        throw InputError(where + ": edge " + pair + " given again, but " + earlier.where +
                         " gave it already; expected each pair of nodes once (--parallel refuse)");
    case ParallelRule::Sum: {
        const double sum = earlier.weight + weight;
        if (!earlier.merged && mergedPairs_++ == 0)
            firstMerge_ = pair + " at " + where + ": " + weightText(earlier.weight) + " + " + weightText(weight) +
                          " = " + weightText(sum);
        earlier.weight = sum;
        break;
    }
    case ParallelRule::Max:
        if (!earlier.merged && mergedPairs_++ == 0)
            firstMerge_ = pair + " at " + where + ": " + weightText(earlier.weight) + " and " + weightText(weight);
        earlier.weight = std::max(earlier.weight, weight);
        break;
    }
    earlier.merged = true;
}

GraphInput EdgeCollector::take(const std::string& where) {
    if (keys_.empty()) throw InputError(where + ": expected a graph, found no nodes");
    GraphInput graph;
    graph.n = nodeCount();
    graph.sizeWhere = where;
    if (selfLoops_ > 0)
        graph.notes.push_back("dropped " + countOf(selfLoops_, "self-loop", "self-loops") +
                              ": a node has no distance to itself, so such an edge means nothing on the grid "
                              "(the first: " + firstSelfLoop_ + ")");
    if (mergedPairs_ > 0) {
        const std::string pairs = countOf(mergedPairs_, "pair of nodes was", "pairs of nodes were");
        switch (rule_) {
        case ParallelRule::Same:
            graph.notes.push_back(pairs + " given the same edge again, counted once (the first: " + firstMerge_ + ")");
            break;
        case ParallelRule::Sum:
            graph.notes.push_back(pairs + " given more than one edge (parallel or both ways); their weights add up "
                                  "(the first: " + firstMerge_ + "); --parallel max or refuse chooses otherwise");
            break;
        case ParallelRule::Max:
            graph.notes.push_back(pairs + " given more than one edge (parallel or both ways); the largest weight "
                                  "counts (the first: " + firstMerge_ + ")");
            break;
        case ParallelRule::Refuse:
            break;
        }
    }
    // Names: the shown name where one is given and still free, else the key.
    std::unordered_set<std::string> taken;
    std::size_t clashes = 0;
    std::string firstClash;
    graph.names.reserve(keys_.size());
    for (std::size_t v = 0; v < keys_.size(); ++v) {
        std::string name = shown_[v].empty() ? keys_[v] : shown_[v];
        if (taken.contains(name)) {
            if (clashes++ == 0) firstClash = "'" + name + "' of " + keys_[v];
            name = keys_[v];
            for (int suffix = 2; taken.contains(name); ++suffix) name = keys_[v] + "#" + std::to_string(suffix);
        }
        taken.insert(name);
        graph.names.push_back(std::move(name));
    }
    if (clashes > 0)
        graph.notes.push_back(countOf(clashes, "node keeps its id as its name", "nodes keep their ids as names") +
                              ", as an earlier node has the same name (the first: " + firstClash +
                              "); --name-attr id shows every id");
    std::vector<std::string>().swap(keys_);
    for (const Edge& e : edges_)
        if (e.weight != 0.0) graph.edges.push_back(GraphEdge{std::min(e.u, e.v), std::max(e.u, e.v), e.weight});
    std::sort(graph.edges.begin(), graph.edges.end(),
              [](const GraphEdge& a, const GraphEdge& b) { return a.u != b.u ? a.u < b.u : a.v < b.v; });
    return graph;
}

}  // namespace gridlp::cli
