/*
 * Reads a graph in steps that depend on their order: the text is loaded, its byte order mark
 * dropped, the format settled, and the reader for that format run. The finished matrix is then
 * scanned for weights too light to count as edges, which gives a note but changes nothing in the
 * graph.
 */
#include "graph_input.h"

#include <cstdio>

#include "input_readers.h"
#include "input_text.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

GraphInput readFormat(const InputSource& source, const std::string& format, const std::string& weightAttr) {
    // Only "auto" looks at the content; a named format is taken at its word, and its reader has to
    // cope with the text.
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
    const std::size_t n = static_cast<std::size_t>(graph.n);
    std::size_t count = 0;
    std::string first;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            // Only the upper triangle is read, so a pair counts once. With n = 3 the pair (1, 2)
            // is at 1 * 3 + 2 = 5.
            const double weight = graph.weights[i * n + j];
            // The count goes up only after both weight tests pass: 0 and 0.5 are left out, 0.49 is
            // counted.
            if (weight > 0.0 && weight < 0.5 && count++ == 0)
                first = graph.names[i] + " - " + graph.names[j] + ", " + weightText(weight);
        }
    if (count == 0) return;
    std::fprintf(stderr, "gridlp: note: %zu %s less than 0.5 and %s of the model (the first: %s)\n", count,
                 count == 1 ? "edge weighs" : "edges weigh", count == 1 ? "is no edge" : "are no edges",
                 first.c_str());
}

}  // namespace

GraphInput readGraphInput(const std::string& pathOrDash, const std::string& format,
                          const std::string& weightAttr) {
    InputSource source = readInputText(pathOrDash);
    dropByteOrderMark(source);
    GraphInput graph = readFormat(source, format, weightAttr);
    noteLightEdges(graph);
    return graph;
}

}  // namespace gridlp::cli
