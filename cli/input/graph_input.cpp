#include "graph_input.h"

#include <cstdio>

#include "input_readers.h"
#include "storage_limit.h"
#include "input_text.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

GraphInput readFormat(const InputSource& source, const std::string& format, const std::string& weightAttr) {
    const std::string chosen = format == "auto" ? detectFormat(source) : format;
    if (chosen == "matrix") return readMatrix(source);
    if (chosen == "edges") return readEdgeList(source);
    if (chosen == "dot") return readDot(source, weightAttr);
    if (chosen == "graphml") return readGraphml(source, weightAttr);
    throw InputError(source.name + ": unknown format '" + format + "'");
}

// The model makes an edge of a weight of 0.5 or more only; a lighter pair
// is passed on as it was given, but a user who wrote it meant an edge.
void noteLightEdges(const GraphInput& graph) {
    std::size_t count = 0;
    std::string first;
    for (const GraphEdge& edge : graph.edges)
        if (edge.weight > 0.0 && edge.weight < 0.5 && count++ == 0)
            first = graph.names[static_cast<std::size_t>(edge.u)] + " - " +
                    graph.names[static_cast<std::size_t>(edge.v)] + ", " + weightText(edge.weight);
    if (count == 0) return;
    std::fprintf(stderr, "gridlp: note: %zu %s less than 0.5 and %s of the model (the first: %s)\n", count,
                 count == 1 ? "edge weighs" : "edges weigh", count == 1 ? "is no edge" : "are no edges",
                 first.c_str());
}

}  // namespace

std::vector<double> weightMatrix(const GraphInput& graph, bool fillGrid, const std::string& where) {
    refuseIfTooLarge(graph.n, false, graph.sizeWhere);
    refuseIfTooLarge(graph.n, fillGrid, where);
    const std::size_t n = static_cast<std::size_t>(graph.n);
    std::vector<double> weights(n * n, 0.0);
    for (const GraphEdge& edge : graph.edges) {
        const std::size_t u = static_cast<std::size_t>(edge.u);
        const std::size_t v = static_cast<std::size_t>(edge.v);
        weights[u * n + v] = weights[v * n + u] = edge.weight;
    }
    return weights;
}

GraphInput readGraphInput(const std::string& pathOrDash, const std::string& format,
                          const std::string& weightAttr) {
    InputSource source = readInputText(pathOrDash);
    dropByteOrderMark(source);
    GraphInput graph = readFormat(source, format, weightAttr);
    noteLightEdges(graph);
    return graph;
}

}  // namespace gridlp::cli
