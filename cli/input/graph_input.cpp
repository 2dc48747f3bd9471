/*
 * Turns a path or standard input into a graph, and a graph into the dense weight matrix the
 * library reads. readGraphInput loads the text, and readFormat settles the format, derives the
 * rule for parallel edges from it and hands both to one reader. The graph is then scaled before
 * its light edges are counted, so that the notes judge the weights the model will get.
 * weightMatrix is a later step for the caller, taken when the source text has already been
 * released. Bad input leaves by an InputError.
 */
#include "graph_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "input_readers.h"
#include "input_text.h"
#include "qaplib_input.h"
#include "storage_limit.h"
#include "text_check.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

GraphInput readFormat(const InputSource& source, const GraphReadOptions& options) {
    const std::string chosen = options.format == "auto" ? detectFormat(source) : options.format;
    // The rule depends on the detected format, so "auto" has to be resolved first.
    const ParallelRule rule = parallelRuleFor(options.parallel, chosen);
    if (chosen == "matrix") return readMatrix(source, rule);
    if (chosen == "edges") return readEdgeList(source, options, rule);
    if (chosen == "dot") return readDot(source, options, rule);
    if (chosen == "graphml") return readGraphml(source, options, rule);
    if (chosen == "gml") return readGml(source, options, rule);
    if (chosen == "gexf") return readGexf(source, options, rule);
    if (chosen == "pajek") return readPajek(source, options, rule);
    if (chosen == "qaplib") {
        QaplibInstance instance = readQaplib(source);
        // The grid is moved into the graph, the only part of the instance that is returned. The
        // rule is not passed on here, so --parallel has no effect on this format.
        instance.graph.gridRows = instance.rows;
        instance.graph.gridColumns = instance.columns;
        return std::move(instance.graph);
    }
    throw InputError(source.name + ": unknown format '" + options.format + "'");
}

// A product can overflow although both factors are finite: 1e308 times 10 is infinite. The throw
// may leave earlier edges already scaled, so the graph must be dropped then, as readGraphInput
// does.
void scaleWeights(GraphInput& graph, double scale, const std::string& inputName) {
    if (scale == 1.0) return;
    for (GraphEdge& edge : graph.edges) {
        const double scaled = edge.weight * scale;
        if (!std::isfinite(scaled))
            throw InputError(inputName + ": edge " + graph.names[static_cast<std::size_t>(edge.u)] + " - " +
                             graph.names[static_cast<std::size_t>(edge.v)] + " weighs " + weightText(edge.weight) +
                             ", which --scale " + weightText(scale) + " makes infinite");
        edge.weight = scaled;
    }
}

double largestLightWeight(const GraphInput& graph) {
    double largest = 0.0;
    for (const GraphEdge& edge : graph.edges) largest = std::max(largest, edge.weight);
    return largest;
}

// The model makes an edge of a weight of 0.5 or more only; a lighter pair
// is passed on as it was given, but a user who wrote it meant an edge.
void noteLightEdges(const GraphInput& graph) {
    std::size_t count = 0;
    std::string first;
    for (const GraphEdge& edge : graph.edges)
        if (edge.weight > 0.0 && edge.weight < kLeastEdgeWeight && count++ == 0)
            first = graph.names[static_cast<std::size_t>(edge.u)] + " - " +
                    graph.names[static_cast<std::size_t>(edge.v)] + ", " + weightText(edge.weight);
    if (count == 0) return;
    std::fprintf(stderr, "gridlp: note: %zu %s less than 0.5 and %s of the model (the first: %s)\n", count,
                 count == 1 ? "edge weighs" : "edges weigh", count == 1 ? "is no edge" : "are no edges",
                 first.c_str());
    bool anyEdge = false;
    for (const GraphEdge& edge : graph.edges) anyEdge = anyEdge || !(edge.weight < kLeastEdgeWeight);
    // The suggested factor is the reciprocal of the largest weight: 0.25 gives 4, and 0.25 times 4
    // is 1. The test for 0 keeps the division from giving infinity.
    if (!anyEdge)
        std::fprintf(stderr,
                     "gridlp: note: every weight is below 0.5, so the model has no edge and every layout costs 0; "
                     "--scale FACTOR multiplies the weights (--scale %s brings the largest to 1)\n",
                     weightText(largestLightWeight(graph) > 0 ? 1.0 / largestLightWeight(graph) : 1.0).c_str());
}

}  // namespace

InputError::InputError(const std::string& message) : std::runtime_error(escapedForMessage(message)) {}

std::vector<double> weightMatrix(const GraphInput& graph, bool fillGrid, const std::string& where) {
    // The first check leaves the full grid out, so a graph too large by itself is reported at its
    // own position; only the second blames what where names.
    refuseIfTooLarge(graph.n, false, graph.sizeWhere);
    refuseIfTooLarge(graph.n, fillGrid, where);
    // Converted before multiplying, as n * n overflows an int from 46341 nodes on.
    const std::size_t n = static_cast<std::size_t>(graph.n);
    std::vector<double> weights(n * n, 0.0);
    for (const GraphEdge& edge : graph.edges) {
        const std::size_t u = static_cast<std::size_t>(edge.u);
        const std::size_t v = static_cast<std::size_t>(edge.v);
        // With n = 3 the edge 0 - 2 fills cells 2 and 6. Pairs without an edge stay 0.
        weights[u * n + v] = weights[v * n + u] = edge.weight;
    }
    return weights;
}

ParallelRule parallelRuleFor(const std::string& parallel, const std::string& format) {
    if (parallel == "sum") return ParallelRule::Sum;
    if (parallel == "max") return ParallelRule::Max;
    if (parallel == "refuse") return ParallelRule::Refuse;
    // Reached for "auto". The format must be the resolved one: an "auto" here would get the rule
    // for edge lists.
    const bool separateEdges = format == "dot" || format == "graphml" || format == "gml" || format == "gexf" || format == "pajek";
    return separateEdges ? ParallelRule::Sum : ParallelRule::Same;
}

GraphInput readGraphInput(const std::string& pathOrDash, const GraphReadOptions& options) {
    InputSource source = readInputText(pathOrDash, options.deadline);
    // Comes before the readers, which keep offsets and views into this text, so it must not change
    // under them.
    dropByteOrderMark(source);
    refuseIfNotText(source);
    GraphInput graph;
    try {
        graph = readFormat(source, options);
    } catch (const std::bad_alloc&) {
        // The size is saved first, as the swap empties the text. Swapping with a temporary really
        // releases the memory, which clear() need not do, and leaves room to build the message.
        const std::size_t size = source.text.size();
        std::string().swap(source.text);
        throw InputError(source.name + ": not enough memory to read a graph file of " +
                         byteSizeText(static_cast<long long>(size)) + " (" + byteSizeText(availableMemoryBytes()) +
                         " of memory available)");
    }
    // The text is no longer needed: give its memory back before the model.
    std::string().swap(source.text);
    scaleWeights(graph, options.scale, source.name);
    for (const std::string& note : graph.notes) std::fprintf(stderr, "gridlp: note: %s\n", note.c_str());
    noteLightEdges(graph);
    return graph;
}

}  // namespace gridlp::cli
