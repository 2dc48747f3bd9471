// GraphML through pugixml: the one <graph>, its <node> elements in
// document order, each <edge> undirected, the weight from the <data> whose
// <key> has attr.name (or id) equal to the weight attribute, else the key's
// <default>, else 1.
#include <pugixml.hpp>

#include <cctype>
#include <string>
#include <vector>
#include <unordered_set>

#include "edge_collector.h"
#include "input_readers.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

// "FILE:LINE:COLUMN" of the '<' that opens element.
std::string elementPosition(const InputSource& source, const pugi::xml_node& element) {
    // pugixml gives the offset of the element's name, one past the '<': for a '<' at 40 it reports
    // 41. It gives a negative value when it knows no offset, and the start of the file then stands
    // in.
    const std::ptrdiff_t nameOffset = element.offset_debug();
    return positionAt(source, nameOffset > 0 ? static_cast<std::size_t>(nameOffset - 1) : 0);
}

// A key without a "for" attribute counts as declared for every kind of element.
bool forDomain(const pugi::xml_node& key, const char* domain) {
    const std::string target = key.attribute("for").as_string("all");
    return target == domain || target == "all";
}

// The keys of one attribute: networkx declares one per value type (a
// "weight" of type long and another of type double), and every one counts.
struct AttributeKeys {
    std::vector<std::string> ids;
    std::string defaultText;  // the first <default> among them
    std::string name;         // the attr.name matched
    bool byCase = false;      // matched without regard to case
};

AttributeKeys findKeys(const pugi::xml_node& graphml, const char* domain, const std::string& name) {
    AttributeKeys found;
    // A generic lambda, as each pass brings a matcher of its own type. Several keys may match, and
    // all their ids are kept.
    const auto collect = [&](auto matches) {
        for (const pugi::xml_node key : graphml.children("key")) {
            if (!forDomain(key, domain) || !matches(key)) continue;
            found.ids.emplace_back(key.attribute("id").as_string());
            found.name = key.attribute("attr.name").as_string();
            // Only an empty default is replaced, so a matching key without a <default> does not
            // hide that of a later one.
            if (found.defaultText.empty()) found.defaultText = key.child("default").text().as_string();
        }
    };
    collect([&](const pugi::xml_node& key) { return name == key.attribute("attr.name").as_string(); });
    if (found.ids.empty()) {
        collect([&](const pugi::xml_node& key) { return lowered(name) == lowered(key.attribute("attr.name").as_string()); });
        found.byCase = !found.ids.empty();
    }
    // Keys that have an attr.name are left out here: one with the id "weight" but the attr.name
    // "colour" holds no weights.
    if (found.ids.empty()) {
        collect([&](const pugi::xml_node& key) {
            return !key.attribute("attr.name") && name == key.attribute("id").as_string();
        });
        // The keys of this pass have no attr.name, so collect left the name empty.
        found.name = name;
    }
    return found;
}

bool isOneOf(const std::vector<std::string>& ids, const char* id) {
    for (const std::string& candidate : ids)
        if (candidate == id) return true;
    return false;
}

// " (found 'a', 'b')" for the edge attributes declared, or "".
std::string edgeAttributesText(const pugi::xml_node& graphml) {
    // Keys with a yfiles.type are left out of the list. A key without an attr.name is shown by its
    // id, which findKeys accepts too.
    std::string names;
    for (const pugi::xml_node key : graphml.children("key"))
        if (forDomain(key, "edge") && !key.attribute("yfiles.type"))
            names += (names.empty() ? "'" : ", '") +
                     std::string(key.attribute("attr.name").as_string(key.attribute("id").as_string())) + "'";
    return names.empty() ? std::string() : " (found " + names + ")";
}

double weightOf(const InputSource& source, const pugi::xml_node& edge, const AttributeKeys& keys,
                const std::string& weightAttr) {
    // The default holds until a matching <data> replaces it; with several, the last one counts.
    // where follows the value, so an error points at the <data>, or at the edge when the text came
    // from the default.
    std::string text = keys.defaultText;
    pugi::xml_node where = edge;
    for (const pugi::xml_node data : edge.children("data"))
        if (isOneOf(keys.ids, data.attribute("key").as_string())) {
            text = data.text().as_string();
            where = data;
        }
    text = trimmedWeightText(text);
    // An empty <data> also ends here and weighs 1, even if the key has a default, because its text
    // has already replaced that.
    if (text.empty()) return 1.0;
    const std::string position = elementPosition(source, where);
    const auto value = parseNumber(text);
    if (!value) throw InputError(position + ": expected a number as " + weightAttr + ", found '" + text + "'");
    if (const std::string problem = weightProblem(*value, text); !problem.empty())
        throw InputError(position + ": " + problem);
    return *value;
}

// The first non-empty <y:NodeLabel> (any prefix) inside element.
std::string nodeLabelText(const pugi::xml_node& element, int depth = 0) {
    // The limit also bounds the recursion on deeply nested input.
    if (depth > 8) return {};  // yEd nests it two or three deep
    for (const pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        // The prefix is cut at the colon, as a file may bind the namespace to another one:
        // "y:NodeLabel" and "NodeLabel" both match.
        const std::size_t colon = name.find(':');
        if ((colon == std::string::npos ? name : name.substr(colon + 1)) == "NodeLabel") {
            const std::string text(trimmedWeightText(child.text().as_string()));
            if (!text.empty()) return text;
        }
        // Depth first, in document order. A NodeLabel with no text of its own is searched inside
        // as well.
        if (std::string text = nodeLabelText(child, depth + 1); !text.empty()) return text;
    }
    return {};
}

// The name a node shows in the tool that wrote the file: the data of the
// first of keys it carries (their order is the order of preference), or
// the text of yEd's <y:NodeLabel> inside it.
std::string shownName(const pugi::xml_node& node, const std::vector<AttributeKeys>& keys) {
    // The keys form the outer loop, so preference beats document order: a node with its label
    // first and its name second still shows the name. Empty data does not end the search; the next
    // match is tried.
    for (const AttributeKeys& attribute : keys)
        for (const pugi::xml_node data : node.children("data"))
            if (isOneOf(attribute.ids, data.attribute("key").as_string())) {
                std::string text(trimmedWeightText(data.text().as_string()));
                if (text.empty()) text = nodeLabelText(data);
                if (!text.empty()) return text;
            }
    return {};
}

// Lists the keys that may name a node, in the order shownName tries them. For "id" the list is
// empty, so no name is found and the ids stay.
std::vector<AttributeKeys> nameKeys(const pugi::xml_node& graphml, const std::string& nameAttr) {
    std::vector<AttributeKeys> keys;
    if (nameAttr == "id") return keys;
    if (nameAttr != "auto") {
        keys.push_back(findKeys(graphml, "node", nameAttr));
        return keys;
    }
    // An attribute that no key declares adds an entry without ids, which matches no data.
    keys.push_back(findKeys(graphml, "node", "name"));
    keys.push_back(findKeys(graphml, "node", "label"));
    AttributeKeys graphics;
    // These keys are recognised by their yfiles.type rather than by a name. Their data holds
    // nested elements, which is where nodeLabelText looks.
    for (const pugi::xml_node key : graphml.children("key"))
        if (forDomain(key, "node") && std::string(key.attribute("yfiles.type").as_string()) == "nodegraphics")
            graphics.ids.emplace_back(key.attribute("id").as_string());
    keys.push_back(graphics);
    return keys;
}

// A second graph, a hyperedge or a graph nested in a node or an edge would
// else be left out of the layout without a word.
void refuseWhatIsNotOneFlatGraph(const InputSource& source, const pugi::xml_node& graph) {
    // graph is the first <graph> of its parent, so looking at later siblings is enough.
    if (const pugi::xml_node second = graph.next_sibling("graph"))
        throw InputError(elementPosition(source, second) +
                         ": a second <graph> in <graphml>; expected one graph");
    if (const pugi::xml_node hyperedge = graph.child("hyperedge"))
        throw InputError(elementPosition(source, hyperedge) +
                         ": hyperedges are not supported; expected edges between two nodes");
    for (const pugi::xml_node element : graph.children())
        if (const pugi::xml_node nested = element.child("graph"))
            throw InputError(elementPosition(source, nested) + ": a <graph> inside <" + element.name() +
                             "> (a nested graph) is not supported; expected one flat graph");
}

// A <data> whose key is not declared is most likely a misspelt key or one
// whose <key> was left out, and would else be ignored.
void refuseUndeclaredData(const InputSource& source, const pugi::xml_node& graphml, const pugi::xml_node& graph) {
    std::unordered_set<std::string> declared;
    // Keys of every domain are gathered, so data on an edge that uses a node's key passes this
    // check; findKeys still keeps such a key from giving a weight.
    for (const pugi::xml_node key : graphml.children("key")) declared.insert(key.attribute("id").as_string());
    const auto check = [&](const pugi::xml_node& owner) {
        for (const pugi::xml_node data : owner.children("data")) {
            const std::string id = data.attribute("key").as_string();
            if (!declared.contains(id))
                throw InputError(elementPosition(source, data) + ": <data key=\"" + id +
                                 "\"> refers to no declared <key>; expected a <key id=\"" + id +
                                 "\"> in <graphml>");
        }
    };
    // The root and the graph may carry data of their own, which the loop over the graph's children
    // would not reach.
    check(graphml);
    check(graph);
    for (const pugi::xml_node element : graph.children()) check(element);
}

}  // namespace

GraphInput readGraphml(const InputSource& source, const GraphReadOptions& options, ParallelRule rule) {
    const std::string& weightAttr = options.weightAttr;
    pugi::xml_document document;
    // parse_default drops a DOCTYPE without a trace, so parse_doctype is needed for the check
    // below to see one. load_buffer works on a copy, which leaves source.text unchanged for
    // working out positions.
    const pugi::xml_parse_result parsed =
        document.load_buffer(source.text.data(), source.text.size(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed)
        throw InputError(positionAt(source, static_cast<std::size_t>(parsed.offset)) +
                         ": expected well-formed GraphML XML: " + parsed.description());
    // The parser expands no entity a DOCTYPE declares: "&name;" would stay
    // in the names as it stands, so the file is not read as its writer meant.
    for (const pugi::xml_node child : document.children())
        if (child.type() == pugi::node_doctype)
            throw InputError(positionAt(source, source.text.rfind("<!", static_cast<std::size_t>(child.offset_debug()))) +
                             ": a DOCTYPE declaration is not read (the entities it declares would stay unexpanded); "
                             "expected GraphML without one");
    const pugi::xml_node graphml = document.child("graphml");
    if (!graphml) {
        const pugi::xml_node root = document.document_element();
        throw InputError((root ? elementPosition(source, root) : positionText(source, 1, 1)) +
                         ": expected a <graphml> root element");
    }
    const pugi::xml_node graph = graphml.child("graph");
    if (!graph)
        throw InputError(elementPosition(source, graphml) +
                         ": expected a <graph> element in <graphml>");
    // Both checks come before any node is collected, so a refused structure is reported ahead of
    // errors in single nodes or edges.
    refuseWhatIsNotOneFlatGraph(source, graph);
    refuseUndeclaredData(source, graphml, graph);
    const AttributeKeys key = findKeys(graphml, "edge", weightAttr);
    std::vector<std::string> notes;
    if (key.byCase)
        notes.push_back("the weights come from the edge attribute '" + key.name + "', as no edge has '" +
                        weightAttr + "'");
    // Matters only if the graph has edges. An attribute the user asked for must exist; a missing
    // default one is only noted, and only if the file declares other edge attributes. A plain
    // unweighted file gives no note.
    if (key.ids.empty() && graph.child("edge")) {
        const std::string found = edgeAttributesText(graphml);
        if (options.weightAttrGiven)
            throw InputError(elementPosition(source, graphml) + ": no edge has the attribute '" + weightAttr + "'" +
                             found);
        if (!found.empty())
            notes.push_back("no edge has the attribute '" + weightAttr + "'" + found +
                            ", so every edge weighs 1; --weight-attr names another");
    }
    const std::vector<AttributeKeys> names = nameKeys(graphml, options.nameAttr);

    EdgeCollector collector(rule, [&source](std::size_t offset) { return positionAt(source, offset); });
    for (const pugi::xml_node node : graph.children("node")) {
        const std::string id = node.attribute("id").as_string();
        if (id.empty())
            throw InputError(elementPosition(source, node) +
                             ": expected an id attribute on <node>");
        const int index = collector.node(id);
        // An empty name means that nothing was found, and the node keeps its id.
        if (const std::string name = shownName(node, names); !name.empty()) collector.showAs(index, name);
    }
    const int declared = collector.nodeCount();
    for (const pugi::xml_node edge : graph.children("edge")) {
        const std::string where = elementPosition(source, edge);
        const std::string sourceId = edge.attribute("source").as_string();
        const std::string targetId = edge.attribute("target").as_string();
        for (const std::string& end : {sourceId, targetId}) {
            const int before = collector.nodeCount();
            // The order of the tests matters: an empty end is caught before the collector could
            // take it for a node. With 3 nodes declared, an unknown id is added as a fourth and
            // raises the count, which gives it away.
            if (end.empty() || collector.node(end) >= declared || collector.nodeCount() != before)
                throw InputError(where + ": expected an edge between declared nodes, found " +
                                 (end.empty() ? std::string("a missing source or target") : "unknown node '" + end + "'"));
        }
        const std::ptrdiff_t nameOffset = edge.offset_debug();
        // Both ids are known by now, so these calls only look up indexes and may run in either
        // order.
        collector.edge(collector.node(sourceId), collector.node(targetId), weightOf(source, edge, key, weightAttr),
                       nameOffset > 0 ? static_cast<std::size_t>(nameOffset - 1) : 0);
    }
    if (collector.nodeCount() == 0)
        throw InputError(elementPosition(source, graph) +
                         ": expected a graph, found no nodes");
    GraphInput result = collector.take(source.name);
    // The notes on the choice of weights go ahead of those the collector made.
    result.notes.insert(result.notes.begin(), notes.begin(), notes.end());
    return result;
}

}  // namespace gridlp::cli
