// GEXF (Gephi's XML) through pugixml: <gexf><graph><nodes><node id label/>
// and <edges><edge source target weight/>, every edge undirected. The
// weight is the edge's own weight attribute, or, for another --weight-attr,
// the <attvalue> of the edge attribute of that title; else 1. Names come
// from label, else the id.
#include <pugixml.hpp>

#include <string>

#include "edge_collector.h"
#include "input_readers.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

// pugixml's offset is that of the element's name, so one less is its '<': a name at offset 40
// gives 39. When pugixml has no offset it returns a negative number, and the start of the text is
// used.
std::string elementPosition(const InputSource& source, const pugi::xml_node& element) {
    const std::ptrdiff_t nameOffset = element.offset_debug();
    return positionAt(source, nameOffset > 0 ? static_cast<std::size_t>(nameOffset - 1) : 0);
}

// The id of the edge attribute titled name (exactly, else in any case), or "".
std::string edgeAttributeId(const pugi::xml_node& graph, const std::string& name) {
    // Holds the first title that differs only in case. It is returned only after all titles were
    // seen, since an exact one further on returns at once and wins.
    std::string byCase;
    for (const pugi::xml_node attributes : graph.children("attributes")) {
        // Node attributes are declared in the same way under another class, and their ids must not
        // be taken for those of edge attributes.
        if (std::string(attributes.attribute("class").as_string()) != "edge") continue;
        for (const pugi::xml_node attribute : attributes.children("attribute")) {
            const std::string title = attribute.attribute("title").as_string();
            if (title == name) return attribute.attribute("id").as_string();
            if (byCase.empty() && lowered(title) == lowered(name)) byCase = attribute.attribute("id").as_string();
        }
    }
    return byCase;
}

// The weight text of edge, "" when it has none.
std::string weightTextOf(const pugi::xml_node& edge, const std::string& weightAttr, const std::string& attributeId) {
    // Without a declared attribute only the name "weight", spelled just so, reads the edge's own
    // attribute; another name gives "", which readGexf turns into weight 1.
    if (attributeId.empty()) return weightAttr == "weight" ? edge.attribute("weight").as_string() : "";
    // An edge without <attvalues> needs no test: pugixml returns a null node for it, whose
    // children are an empty range.
    for (const pugi::xml_node value : edge.child("attvalues").children("attvalue"))
        if (attributeId == value.attribute("for").as_string()) return value.attribute("value").as_string();
    return "";
}

}  // namespace

GraphInput readGexf(const InputSource& source, const GraphReadOptions& options, ParallelRule rule) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(source.text.data(), source.text.size());
    if (!parsed)
        throw InputError(positionAt(source, static_cast<std::size_t>(parsed.offset)) +
                         ": expected well-formed GEXF XML: " + parsed.description());
    const pugi::xml_node gexf = document.child("gexf");
    if (!gexf) throw InputError(positionText(source, 1, 1) + ": expected a <gexf> root element");
    const pugi::xml_node graph = gexf.child("graph");
    if (!graph) throw InputError(elementPosition(source, gexf) + ": expected a <graph> element in <gexf>");
    const std::string attributeId = edgeAttributeId(graph, options.weightAttr);
    // A name that is not declared is refused only when the user gave it.
    if (attributeId.empty() && options.weightAttr != "weight" && options.weightAttrGiven)
        throw InputError(elementPosition(source, graph) + ": no edge attribute has the title '" + options.weightAttr +
                         "'");

    // Origins are offsets into the text, turned into a line and column only when a message needs
    // one.
    EdgeCollector collector(rule, [&source](std::size_t offset) { return positionAt(source, offset); });
    for (const pugi::xml_node node : graph.child("nodes").children("node")) {
        const std::string id = node.attribute("id").as_string();
        if (id.empty()) throw InputError(elementPosition(source, node) + ": expected an id attribute on <node>");
        // node returns the old index for a key it knows, so a count that did not grow reveals a
        // repeated id: after "a" and "b", a second "a" leaves it at 2.
        const int before = collector.nodeCount();
        const int index = collector.node(id);
        if (collector.nodeCount() == before)
            throw InputError(elementPosition(source, node) + ": a second node with id '" + id + "'");
        const std::string label = node.attribute("label").as_string();
        // The id stays the key, because edges refer to nodes by id; the label only changes what is
        // shown. Labels that two nodes share are settled later, in take.
        if (!label.empty() && options.nameAttr != "id") collector.showAs(index, label);
    }
    // Has to be read between the two loops. node adds any key it does not know, so an index at or
    // above this count marks an undeclared end: with 3 nodes declared, an unknown id becomes index
    // 3. The throw that follows keeps that extra node out of a graph.
    const int declared = collector.nodeCount();
    for (const pugi::xml_node edge : graph.child("edges").children("edge")) {
        const std::string where = elementPosition(source, edge);
        int ends[2];
        for (int side = 0; side < 2; ++side) {
            const std::string id = edge.attribute(side == 0 ? "source" : "target").as_string();
            const int before = collector.nodeCount();
            ends[side] = collector.node(id);
            if (id.empty() || ends[side] >= declared || collector.nodeCount() != before)
                throw InputError(where + ": expected an edge between declared nodes, found " +
                                 (id.empty() ? std::string("a missing source or target") : "unknown node '" + id + "'"));
        }
        // The copy is needed: weightTextOf returns a temporary string, and a view of its trimmed
        // part would dangle after this statement.
        const std::string text(trimmedWeightText(weightTextOf(edge, options.weightAttr, attributeId)));
        double weight = 1.0;
        // A missing and an empty weight are treated alike and leave 1.
        if (!text.empty()) {
            const auto value = parseNumber(text);
            if (!value)
                throw InputError(where + ": expected a number as " + options.weightAttr + ", found '" + text + "'");
            if (const std::string problem = weightProblem(*value, text); !problem.empty())
                throw InputError(where + ": " + problem);
            weight = *value;
        }
        // The same '<' offset that elementPosition uses, passed as a number so that the collector
        // stores no text for the edge.
        const std::ptrdiff_t nameOffset = edge.offset_debug();
        collector.edge(ends[0], ends[1], weight, nameOffset > 0 ? static_cast<std::size_t>(nameOffset - 1) : 0);
    }
    if (collector.nodeCount() == 0) throw InputError(elementPosition(source, graph) + ": expected a graph, found no nodes");
    // Only the input's name is given as the place, since a refusal of the graph's size concerns no
    // single element.
    return collector.take(source.name);
}

}  // namespace gridlp::cli
