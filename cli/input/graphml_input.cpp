// GraphML through pugixml: the one <graph>, its <node> elements in
// document order, each <edge> undirected, the weight from the <data> whose
// <key> has attr.name (or id) equal to the weight attribute, else the key's
// <default>, else 1.
#include <pugixml.hpp>

#include <string>
#include <unordered_set>

#include "edge_collector.h"
#include "input_readers.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

// "FILE:LINE:COLUMN" of the '<' that opens element.
std::string elementPosition(const InputSource& source, const pugi::xml_node& element) {
    const std::ptrdiff_t nameOffset = element.offset_debug();
    return positionAt(source, nameOffset > 0 ? static_cast<std::size_t>(nameOffset - 1) : 0);
}

struct WeightKey {
    std::string id;
    std::string defaultText;
};

// The key for edge weights named name, if the document declares one.
WeightKey findWeightKey(const pugi::xml_node& graphml, const std::string& name) {
    WeightKey found;
    for (const pugi::xml_node key : graphml.children("key")) {
        const std::string domain = key.attribute("for").as_string("all");
        if (domain != "edge" && domain != "all") continue;
        const std::string id = key.attribute("id").as_string();
        if (key.attribute("attr.name").as_string() == name || (found.id.empty() && id == name)) {
            found.id = id;
            found.defaultText = key.child("default").text().as_string();
            if (key.attribute("attr.name").as_string() == name) break;
        }
    }
    return found;
}

double weightOf(const InputSource& source, const pugi::xml_node& edge, const WeightKey& key,
                const std::string& weightAttr) {
    std::string text = key.defaultText;
    pugi::xml_node where = edge;
    if (!key.id.empty())
        for (const pugi::xml_node data : edge.children("data"))
            if (key.id == data.attribute("key").as_string()) {
                text = data.text().as_string();
                where = data;
            }
    text = trimmedWeightText(text);
    if (text.empty()) return 1.0;
    const std::string position = elementPosition(source, where);
    const auto value = parseNumber(text);
    if (!value) throw InputError(position + ": expected a number as " + weightAttr + ", found '" + text + "'");
    if (const std::string problem = weightProblem(*value, text); !problem.empty())
        throw InputError(position + ": " + problem);
    return *value;
}

// A second graph, a hyperedge or a graph nested in a node or an edge would
// else be left out of the layout without a word.
void refuseWhatIsNotOneFlatGraph(const InputSource& source, const pugi::xml_node& graph) {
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
    check(graphml);
    check(graph);
    for (const pugi::xml_node element : graph.children()) check(element);
}

}  // namespace

GraphInput readGraphml(const InputSource& source, const std::string& weightAttr) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(source.text.data(), source.text.size());
    if (!parsed)
        throw InputError(positionAt(source, static_cast<std::size_t>(parsed.offset)) +
                         ": expected well-formed GraphML XML: " + parsed.description());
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
    refuseWhatIsNotOneFlatGraph(source, graph);
    refuseUndeclaredData(source, graphml, graph);
    const WeightKey key = findWeightKey(graphml, weightAttr);

    EdgeCollector collector;
    for (const pugi::xml_node node : graph.children("node")) {
        const std::string id = node.attribute("id").as_string();
        if (id.empty())
            throw InputError(elementPosition(source, node) +
                             ": expected an id attribute on <node>");
        collector.node(id);
    }
    const int declared = collector.nodeCount();
    for (const pugi::xml_node edge : graph.children("edge")) {
        const std::string where = elementPosition(source, edge);
        const std::string sourceId = edge.attribute("source").as_string();
        const std::string targetId = edge.attribute("target").as_string();
        for (const std::string& end : {sourceId, targetId}) {
            const int before = collector.nodeCount();
            if (end.empty() || collector.node(end) >= declared || collector.nodeCount() != before)
                throw InputError(where + ": expected an edge between declared nodes, found " +
                                 (end.empty() ? std::string("a missing source or target") : "unknown node '" + end + "'"));
        }
        collector.edge(collector.node(sourceId), collector.node(targetId), weightOf(source, edge, key, weightAttr), where);
    }
    if (collector.nodeCount() == 0)
        throw InputError(elementPosition(source, graph) +
                         ": expected a graph, found no nodes");
    return collector.take(source.name);
}

}  // namespace gridlp::cli
