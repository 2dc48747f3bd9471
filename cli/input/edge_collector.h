// Gathers named nodes and undirected weighted edges from the edge-based
// formats (edge list, DOT, GraphML) into a GraphInput, dropping self-loops
// and merging the edges of a pair given more than once by the chosen rule,
// with a note for each.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input/graph_input.h"

namespace gridlp::cli {

class EdgeCollector {
public:
    // describe turns the origin of an edge (what the reader passed to edge:
    // an offset into the text, say) into its place for messages,
    // "FILE:LINE:COL"; it is called only for a message or a note, so that
    // no edge keeps a text of its own.
    EdgeCollector(ParallelRule rule, std::function<std::string(std::size_t)> describe)
        : rule_(rule), describe_(std::move(describe)) {}

    // The index of the node keyed key (a name, a DOT node name, a GraphML
    // id), adding it at the end when new: node order is the order of first
    // appearance. The key is its name unless showAs gives another.
    int node(std::string_view key);

    // The name to show for node instead of its key; names stay unique (see
    // take).
    void showAs(int node, const std::string& name);

    // Adds the edge {u, v} from origin. A self-loop is dropped (and noted);
    // a pair given before is merged by the rule, or refused with an
    // InputError.
    void edge(int u, int v, double weight, std::size_t origin);

    int nodeCount() const { return static_cast<int>(keys_.size()); }

    // The graph, its edges sorted, its notes; where names the input in a
    // later refusal of the graph's size. A name given to two nodes goes to
    // the first, the others keep their keys (noted). Throws InputError for a
    // graph without nodes.
    GraphInput take(const std::string& where);

private:
    struct Edge {
        int u, v;
        double weight;
        std::size_t origin;
        bool merged = false;
    };
    ParallelRule rule_;
    std::function<std::string(std::size_t)> describe_;
    // A deque keeps every key where it is, so that the index can view them.
    std::deque<std::string> keys_;
    std::vector<std::string> shown_;  // empty until a name is shown
    std::unordered_map<std::string_view, int> index_;
    std::vector<Edge> edges_;
    std::unordered_map<unsigned long long, std::size_t> edgeIndex_;
    std::size_t selfLoops_ = 0;
    std::string firstSelfLoop_;
    std::size_t mergedPairs_ = 0;
    std::string firstMerge_;
};

// "the first: ..." style counts for notes: "1 self-loop", "2 self-loops".
std::string countOf(std::size_t count, const char* one, const char* many);

}  // namespace gridlp::cli
