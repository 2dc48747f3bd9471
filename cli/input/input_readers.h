// One reader per graph format, and the detection of the format from the
// content. Each throws InputError with the position of the fault.
#pragma once

#include <string>

#include "graph_input.h"
#include "input_text.h"

namespace gridlp::cli {

// Rows of numbers separated by commas, tabs or blanks; optionally a header
// row of names and a first column of names. The weights are symmetric, or
// given in one triangle only; the graph has them in both.
GraphInput readMatrix(const InputSource& source);

// "u v [weight]" per line, "u" alone for an isolated node, '#' comments.
GraphInput readEdgeList(const InputSource& source);

// Graphviz DOT, parsed by cgraph; the weight is the edge attribute weightAttr.
GraphInput readDot(const InputSource& source, const std::string& weightAttr);

// GraphML, parsed by pugixml; the weight is the edge data whose key has
// attr.name (or id) weightAttr.
GraphInput readGraphml(const InputSource& source, const std::string& weightAttr);

// "matrix", "edges", "dot" or "graphml".
std::string detectFormat(const InputSource& source);

}  // namespace gridlp::cli
