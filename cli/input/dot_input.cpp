// Graphviz DOT through Graphviz's own parser (cgraph). Nodes in order of
// first appearance, every edge undirected, the weight from an edge
// attribute (1 when the attribute is not declared or empty).
#include <graphviz/cgraph.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "edge_collector.h"
#include "input_readers.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

// cgraph reports through a callback; the last message is kept for ours.
std::string lastParserMessage;

int keepParserMessage(char* message) {
    lastParserMessage += message;
    return 0;
}

// "Error: <stdin>: syntax error in line 3 near 'x'" -> line 3.
int lineOfParserMessage(const std::string& message) {
    const std::size_t at = message.find("line ");
    if (at == std::string::npos) return 1;
    int line = 0;
    for (std::size_t i = at + 5; i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i)
        line = line * 10 + (message[i] - '0');
    return line > 0 ? line : 1;
}

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    const std::string prefix = "Error: ";
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

struct GraphCloser {
    void operator()(Agraph_t* graph) const { agclose(graph); }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct ParsedGraph {
    std::unique_ptr<Agraph_t, GraphCloser> graph;  // none at the end of the input
    bool failed = false;  // cgraph reported an error, with or without a graph
    std::string message;
};

// The next graph of input. cgraph may recover from an error (running out of
// parser stack, say) and still return what it read up to there.
ParsedGraph readNextGraph(std::FILE* input) {
    lastParserMessage.clear();
    agreseterrors();
    ParsedGraph parsed;
    parsed.graph.reset(agread(input, nullptr));
    parsed.failed = agerrors() >= AGERR;
    parsed.message = lastParserMessage;
    return parsed;
}

// A line that begins with '#' is a C preprocessor's line, and cgraph takes
// "# N" or "#line N" there as the number of the next line: its line numbers
// then count the preprocessed file's lines, not this text's.
bool hasLineDirective(const std::string& text) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t at = start;
        if (text[at] == '#') {
            ++at;
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
            if (text.compare(at, 4, "line") == 0) at += 4;
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
            if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) return true;
        }
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

std::string parserFailure(const InputSource& source, const std::string& message) {
    const std::string reason = message.empty() ? "expected a DOT graph" : oneLine(message);
    const int line = lineOfParserMessage(message);
    const long lines = 1 + std::count(source.text.begin(), source.text.end(), '\n');
    // The reason keeps cgraph's own line; a position is given only where it
    // is one of this text's lines.
    if (hasLineDirective(source.text) || line > lines) return source.name + ": " + reason;
    return positionText(source, line, 1) + ": " + reason;
}

// " (found 'color', 'len')", or "" for a graph whose edges have none.
std::string edgeAttributesText(Agraph_t* root) {
    std::string names;
    for (Agsym_t* symbol = agnxtattr(root, AGEDGE, nullptr); symbol; symbol = agnxtattr(root, AGEDGE, symbol))
        names += (names.empty() ? "'" : ", '") + std::string(symbol->name) + "'";
    return names.empty() ? std::string() : " (found " + names + ")";
}

}  // namespace

GraphInput readDot(const InputSource& source, const GraphReadOptions& options, ParallelRule rule) {
    const agusererrf previous = agseterrf(keepParserMessage);
    const agerrlevel_t previousLevel = agseterr(AGERR);
    agreadline(1);  // cgraph counts lines on from its previous read
    const std::unique_ptr<std::FILE, FileCloser> input(
        source.text.empty() ? nullptr : fmemopen(const_cast<char*>(source.text.data()), source.text.size(), "r"));
    ParsedGraph parsed;
    bool anotherGraph = false;
    std::string trailingMessage;
    if (input) {
        parsed = readNextGraph(input.get());
        // Read on to the end of the input: what follows the graph must be
        // blanks and comments only. Reading until cgraph finds no graph also
        // empties its scanner's buffer, which would else carry the rest of
        // this input into the next read.
        if (parsed.graph)
            for (;;) {
                const ParsedGraph next = readNextGraph(input.get());
                if (next.graph) {
                    anotherGraph = true;
                    continue;
                }
                if (next.failed && trailingMessage.empty()) trailingMessage = next.message;
                break;
            }
    }
    agseterrf(previous);
    agseterr(previousLevel);
    if (!parsed.graph || parsed.failed) throw InputError(parserFailure(source, parsed.message));
    if (anotherGraph) throw InputError(source.name + ": holds more than one graph; expected one");
    if (!trailingMessage.empty()) throw InputError(parserFailure(source, trailingMessage));
    const std::unique_ptr<Agraph_t, GraphCloser>& graph = parsed.graph;

    std::vector<std::string> wheres;
    EdgeCollector collector(rule, [&wheres](std::size_t origin) { return wheres[origin]; });
    Agraph_t* root = graph.get();
    Agsym_t* labelSymbol = nullptr;
    if (options.nameAttr != "id")
        labelSymbol = agattr(root, AGNODE, const_cast<char*>(options.nameAttr == "auto" ? "label" : options.nameAttr.c_str()),
                             nullptr);
    for (Agnode_t* node = agfstnode(root); node; node = agnxtnode(root, node)) {
        const int index = collector.node(agnameof(node));
        if (!labelSymbol) continue;
        const std::string label = agxget(node, labelSymbol);
        // "\N" is the node's name, cgraph's default label.
        if (!label.empty() && label != "\\N") collector.showAs(index, label);
    }
    const std::string& weightAttr = options.weightAttr;
    Agsym_t* weightSymbol = agattr(root, AGEDGE, const_cast<char*>(weightAttr.c_str()), nullptr);
    std::string caseNote;
    if (!weightSymbol) {
        for (Agsym_t* symbol = agnxtattr(root, AGEDGE, nullptr); symbol; symbol = agnxtattr(root, AGEDGE, symbol))
            if (lowered(symbol->name) == lowered(weightAttr)) {
                weightSymbol = symbol;
                caseNote = std::string("the weights come from the edge attribute '") + symbol->name +
                           "', as no edge has '" + weightAttr + "'";
                break;
            }
    }
    if (!weightSymbol && options.weightAttrGiven && agnedges(root) > 0)
        throw InputError(source.name + ": no edge has the attribute '" + weightAttr + "'" + edgeAttributesText(root));
    for (Agnode_t* node = agfstnode(root); node; node = agnxtnode(root, node)) {
        for (Agedge_t* edge = agfstout(root, node); edge; edge = agnxtout(root, edge)) {
            const std::string tail = agnameof(agtail(edge));
            const std::string head = agnameof(aghead(edge));
            const std::string where = source.name + ": edge " + tail + (agisdirected(root) ? " -> " : " -- ") + head;
            double weight = 1.0;
            if (weightSymbol) {
                const std::string text(trimmedWeightText(agxget(edge, weightSymbol)));
                if (!text.empty()) {
                    const auto value = parseNumber(text);
                    if (!value)
                        throw InputError(where + ": expected a number as " + weightAttr + ", found '" + text + "'");
                    if (const std::string problem = weightProblem(*value, text); !problem.empty())
                        throw InputError(where + ": " + problem);
                    weight = *value;
                }
            }
            wheres.push_back(where);
            collector.edge(collector.node(tail), collector.node(head), weight, wheres.size() - 1);
        }
    }
    if (collector.nodeCount() == 0) throw InputError(positionText(source, 1, 1) + ": expected a graph, found no nodes");
    GraphInput result = collector.take(source.name);
    if (!caseNote.empty()) result.notes.insert(result.notes.begin(), caseNote);
    return result;
}

}  // namespace gridlp::cli
