// Reading a graph from a file or standard input in one of the supported
// formats: weight matrix, edge list, Graphviz DOT, GraphML, GML, GEXF or Pajek.
#pragma once

#include <chrono>
#include <optional>

#include <stdexcept>
#include <string>
#include <vector>

namespace gridlp::cli {

// The library makes an edge of a pair of this weight or more (gridlp.h); the
// tool reads the weights it was given by the same level.
inline constexpr double kLeastEdgeWeight = 0.5;

// An undirected weighted edge between nodes u < v.
struct GraphEdge {
    int u = 0;
    int v = 0;
    double weight = 0.0;
    bool operator==(const GraphEdge&) const = default;
};

// A graph as read: its nodes and its edges, never a matrix (a sparse graph of
// thousands of nodes stays small until a model of it is written).
struct GraphInput {
    std::vector<std::string> names;  // one per node, in node order
    int n = 0;
    // Each pair once (u < v), sorted by u then v; pairs of weight 0 are no
    // edges and are left out. Weights below 0.5, which the model takes for
    // no edge, are kept as given.
    std::vector<GraphEdge> edges;
    // Where a refusal of the graph's size points ("FILE:LINE:COLUMN").
    std::string sizeWhere;
    // What reading dropped, merged or guessed, one line per kind, without
    // the "gridlp: note: " that readGraphInput prints before each.
    std::vector<std::string> notes;
    // The grid the file itself names (a QAPLIB instance's), 0 x 0 for none.
    int gridRows = 0;
    int gridColumns = 0;
};

// How a pair of nodes given more than one edge (or two different weights in
// a matrix's two triangles) is read.
enum class ParallelRule {
    Sum,      // the weights add up: the cost of a layout is the sum over edges
    Max,      // the largest weight counts
    Refuse,   // a pair given twice is refused
    Same,     // the same weight again counts once, a different one is refused
};

// What the graph options of a command choose.
struct GraphReadOptions {
    std::string format = "auto";       // one of kFormatNames
    std::string weightAttr = "weight"; // edge attribute of DOT and GraphML
    bool weightAttrGiven = false;      // --weight-attr was on the command line
    std::string nameAttr = "auto";     // node attribute giving the names; "id" keeps ids
    std::string parallel = "auto";     // auto | sum | max | refuse
    double scale = 1.0;                // every weight is multiplied by it
    // When reading must end (solve's time limit); none: no limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// The rule --parallel chooses for a format: by default, DOT, GraphML, GML,
// GEXF and Pajek add parallel and two-way edges up (their edges are separate edges), edge lists
// and matrices take a repeat of the same weight once and refuse another.
ParallelRule parallelRuleFor(const std::string& parallel, const std::string& format);

// The row-major n x n weight matrix of graph, both triangles filled, as the
// library reads it. Refuses first, with an InputError, a graph whose matrix
// and model storage (grown to the full grid with fillGrid) would not fit in
// memory; where names the input in that second refusal.
std::vector<double> weightMatrix(const GraphInput& graph, bool fillGrid, const std::string& where);

// Bad input: what() is the whole one-line message, "FILE:LINE:COLUMN: ...".
// The tool prints it and exits with status 2.
class InputError : public std::runtime_error {
public:
    // Text quoted from the input may hold line breaks (a DOT string, a
    // GraphML element), control bytes or bytes that are not UTF-8; they are
    // shown escaped (escapedForMessage), so that the message stays one line
    // and nothing raw reaches the terminal.
    explicit InputError(const std::string& message);
};

// A square matrix whose two triangles give a pair two different weights;
// format detection tells it apart from input that is no matrix at all.
class AsymmetricMatrix : public InputError {
public:
    using InputError::InputError;
};

// Reading stopped by SIGINT or SIGTERM (see signals.h). An InputError, so
// that callers that do not tell it apart still stop with its message.
class InputInterrupted : public InputError {
public:
    using InputError::InputError;
};

// Reading outlasted options.deadline: no graph, so no layout, in time.
class InputOutOfTime : public InputError {
public:
    using InputError::InputError;
};

// Format names accepted by readGraphInput.
inline constexpr const char* kFormatNames[] = {"auto", "matrix", "edges", "dot", "graphml", "gml", "gexf", "pajek", "qaplib"};

// pathOrDash "-" reads standard input; the format is detected from the
// content unless options.format names it. Throws InputError, and
// InputInterrupted when a signal arrives while standard input is awaited,
// InputOutOfTime when the deadline passes while the text is read.
// The graph's notes go to standard error, and so does a count of the pairs
// weighing more than 0 but less than 0.5, which the model takes for no edge.
GraphInput readGraphInput(const std::string& pathOrDash, const GraphReadOptions& options);

}  // namespace gridlp::cli
