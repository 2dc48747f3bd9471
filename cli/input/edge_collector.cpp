/*
 * Gathers nodes and edges from a reader and turns them into a GraphInput. Readers first get an
 * index for each key, may give a node another name to show, and then add edges by index; repeated
 * pairs are settled at once under the parallel rule, while counts and the first example of each
 * oddity are kept for the notes. take comes last: it writes the notes, settles unique names and
 * hands over sorted edges. It empties the keys, so a second call finds no nodes and throws.
 */
#include "input/edge_collector.h"

#include <algorithm>
#include <unordered_set>

#include "input/weight_text.h"

namespace gridlp::cli {

std::string countOf(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A known key gives its earlier index, and a new one gets the current size of keys_. Indices thus
// run 0, 1, 2 in order of first appearance and are also positions in keys_.
int EdgeCollector::node(std::string_view key) {
    if (const auto found = index_.find(key); found != index_.end()) return found->second;
    const int index = static_cast<int>(keys_.size());
    keys_.emplace_back(key);
    index_.emplace(keys_.back(), index);
    return index;
}

void EdgeCollector::showAs(int node, const std::string& name) {
    // Grown only when a name is given, so that an empty shown_ tells take that keys alone serve as
    // names. Nodes added later may lie past its end, which edge checks for.
    if (shown_.size() < keys_.size()) shown_.resize(keys_.size());
    shown_[static_cast<std::size_t>(node)] = name;
}

void EdgeCollector::edge(int u, int v, double weight, std::size_t origin) {
    const auto shown = [this](int node) -> const std::string& {
        const std::size_t at = static_cast<std::size_t>(node);
        return at >= shown_.size() || shown_[at].empty() ? keys_[at] : shown_[at];
    };
    const std::string& name = shown(u);
    if (u == v) {
        // A self-loop is counted and goes no further, so it never reaches the parallel rule, even
        // when it is repeated.
        if (selfLoops_++ == 0) firstSelfLoop_ = name + " - " + name + " at " + describe_(origin);
        return;
    }
    const std::string& other = shown(v);
    // Both directions of a pair share one 64-bit key, the smaller index in the upper half: 5 - 3
    // and 3 - 5 both give 3 * 2^32 + 5. The widening has to come before the shift.
    const unsigned long long low = static_cast<unsigned>(u < v ? u : v);
    const unsigned long long high = static_cast<unsigned>(u < v ? v : u);
    // The stored value is the position the new edge is about to take in edges_, so the push_back
    // must follow before anything else is added.
    const auto [found, added] = edgeIndex_.try_emplace(low << 32 | high, edges_.size());
    if (added) {
        edges_.push_back(Edge{u, v, weight, origin});
        return;
    }
    Edge& earlier = edges_[found->second];
    const std::string where = describe_(origin);
    const std::string pair = name + " - " + other;
    switch (rule_) {
    case ParallelRule::Same:
        if (earlier.weight != weight)
            throw InputError(where + ": edge " + pair + " given again with weight " + weightText(weight) + ", but " +
                             describe_(earlier.origin) + " gave it weight " + weightText(earlier.weight) +
                             "; expected each edge once (or again with the same weight)");
        // merged is still false at a pair's first repeat only, so this counts pairs, not repeats:
        // an edge given three times adds 1.
        if (!earlier.merged && mergedPairs_++ == 0) firstMerge_ = pair + " at " + where;
        break;
    case ParallelRule::Refuse:
        throw InputError(where + ": edge " + pair + " given again, but " + describe_(earlier.origin) +
                         " gave it already; expected each pair of nodes once (--parallel refuse)");
    case ParallelRule::Sum: {
        const double sum = earlier.weight + weight;
        // The text is made before the weight is overwritten. Weights 1, 2 and 4 give the note "1 +
        // 2 = 3", while the stored sum goes on to 7.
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
    // Set after the switch, since each case tests it to see whether this is the pair's first
    // repeat.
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
        // Under this rule a repeat throws in edge, so no merged pair gets this far.
        case ParallelRule::Refuse:
            break;
        }
    }
    // Names: the shown name where one is given and still free, else the key.
    // Keys are unique: without shown names they are the names.
    index_.clear();
    // The keys are moved out whole, and clearing keys_ makes the naming loop below run zero times.
    if (shown_.empty()) {
        graph.names.assign(std::make_move_iterator(keys_.begin()), std::make_move_iterator(keys_.end()));
        keys_.clear();
    }
    shown_.resize(keys_.size());
    // The set views the names in place: reserved, graph.names never moves.
    std::unordered_set<std::string_view> taken;
    std::size_t clashes = 0;
    std::string firstClash;
    graph.names.reserve(keys_.size());
    for (std::size_t v = 0; v < keys_.size(); ++v) {
        std::string& wanted = shown_[v].empty() ? keys_[v] : shown_[v];
        std::string name;
        if (!taken.contains(wanted)) {
            // Moves from the key itself when no name was given. The other branch leaves the key
            // intact, as it still needs it.
            name = std::move(wanted);
        } else {
            if (clashes++ == 0) firstClash = "'" + wanted + "' of " + keys_[v];
            name = keys_[v];
            // A key can be taken too, by an earlier node's shown name. If node a is shown as "b",
            // the node with key b finds "b" taken twice over and becomes "b#2".
            for (int suffix = 2; taken.contains(name); ++suffix) name = keys_[v] + "#" + std::to_string(suffix);
        }
        graph.names.push_back(std::move(name));
        taken.insert(graph.names.back());
    }
    if (clashes > 0)
        graph.notes.push_back(countOf(clashes, "node keeps its id as its name", "nodes keep their ids as names") +
                              ", as an earlier node has the same name (the first: " + firstClash +
                              "); --name-attr id shows every id");
    index_.clear();
    keys_.clear();
    for (const Edge& e : edges_)
        if (e.weight != 0.0) graph.edges.push_back(GraphEdge{std::min(e.u, e.v), std::max(e.u, e.v), e.weight});
    // Each pair occurs once by now, so no two edges compare equal and the result does not depend
    // on the input's order.
    std::sort(graph.edges.begin(), graph.edges.end(),
              [](const GraphEdge& a, const GraphEdge& b) { return a.u != b.u ? a.u < b.u : a.v < b.v; });
    return graph;
}

}  // namespace gridlp::cli
