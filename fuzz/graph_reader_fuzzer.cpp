// Graph reader fuzz target, built once per format (GRIDLP_FUZZ_FORMAT):
// any bytes go in, and either a well-formed graph comes out or an InputError
// whose one-line message starts with the input's name and a position inside
// the input. Any other exception, a crash or a leak is a finding.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "input/graph_input.h"
#include "input/input_readers.h"
#include "input/input_text.h"

namespace {

using gridlp::cli::GraphInput;
using gridlp::cli::InputError;
using gridlp::cli::InputSource;
using gridlp::fuzzing::fail;

constexpr const char* kFormat = GRIDLP_FUZZ_FORMAT;
constexpr const char* kName = "fuzz input";

// GraphML is the fallback: a format name that matches none of the comparisons is read as GraphML
// too.
GraphInput readAs(const InputSource& source) {
    const std::string format = kFormat;
    if (format == "matrix") return gridlp::cli::readMatrix(source);
    if (format == "edges") return gridlp::cli::readEdgeList(source);
    if (format == "dot") return gridlp::cli::readDot(source);
    if (format == "gml") return gridlp::cli::readGml(source);
    if (format == "pajek") return gridlp::cli::readPajek(source);
    return gridlp::cli::readGraphml(source);
}

void checkGraph(const GraphInput& graph) {
    // Comes before the cast below, which would turn a negative count into a huge one.
    if (graph.n <= 0) fail("a graph without nodes was accepted");
    const std::size_t n = static_cast<std::size_t>(graph.n);
    if (graph.names.size() != n) fail("names and node count differ");
    // A set drops repeated names, so it is smaller than n exactly when two nodes share one.
    if (std::set<std::string>(graph.names.begin(), graph.names.end()).size() != n) fail("two nodes share a name");
    // Every format gives each undirected pair once, sorted, with a checked
    // weight.
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        const gridlp::cli::GraphEdge& edge = graph.edges[e];
        // Testing u from below and v from above is enough: the next two checks leave only u < v,
        // which puts both ends between 0 and n - 1.
        if (edge.u < 0 || edge.v >= graph.n) fail("an edge to a node that does not exist");
        if (edge.u == edge.v) fail("a self-loop was accepted");
        if (edge.u > edge.v) fail("an edge whose ends are not in order");
        if (!std::isfinite(edge.weight) || !(edge.weight > 0)) fail("an edge weight that is not positive and finite");
        // Comparing neighbours proves both the order and the absence of duplicates, because the
        // pairs must strictly increase: after (0, 2), both (0, 1) and another (0, 2) fail, while
        // (1, 2) passes.
        if (e > 0) {
            const gridlp::cli::GraphEdge& before = graph.edges[e - 1];
            if (before.u > edge.u || (before.u == edge.u && before.v >= edge.v))
                fail("edges out of order, or a pair given twice");
        }
    }
}

// "fuzz input:LINE:COLUMN: ..." or "fuzz input: ..." on one line.
void checkMessage(const std::string& message, const std::string& text) {
    if (message.find('\n') != std::string::npos) fail("a message of more than one line: " + message);
    const std::string prefix = std::string(kName) + ":";
    if (message.compare(0, prefix.size(), prefix) != 0) fail("a message that does not name the input: " + message);
    long line = 0, column = 0;
    // A message without a position converts fewer than two numbers and is accepted on its prefix
    // alone.
    if (std::sscanf(message.c_str() + prefix.size(), "%ld:%ld:", &line, &column) == 2) {
        long lines = 1;
        for (char ch : text) lines += ch == '\n';
        if (line < 1 || line > lines || column < 1) fail("a position outside the input: " + message);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The explicit length keeps zero bytes in the text instead of ending it at the first one.
    InputSource source{kName, std::string(reinterpret_cast<const char*>(data), size)};
    try {
        const std::string detected = gridlp::cli::detectFormat(source);
        // The search skips the first entry of kFormatNames, so detection must not answer with that
        // name.
        if (std::find_if(std::begin(gridlp::cli::kFormatNames) + 1, std::end(gridlp::cli::kFormatNames),
                         [&](const char* name) { return detected == name; }) == std::end(gridlp::cli::kFormatNames))
            fail("detection gave '" + detected + "'");
    } catch (const InputError& error) {
        checkMessage(error.what(), source.text);
    }
    // Reading is tried whatever detection said, so bytes that detection rejects or takes for
    // another format still reach this build's reader.
    try {
        checkGraph(readAs(source));
    } catch (const InputError& error) {
        checkMessage(error.what(), source.text);
    } catch (const std::exception& error) {
        // Turned into a named failure, so that the report carries the exception's own text.
        fail(std::string("an exception other than InputError: ") + error.what());
    }
    return 0;
}
