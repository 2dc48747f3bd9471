// One reader per graph format, and the detection of the format from the
// content. Each throws InputError with the position of the fault, and puts
// what it dropped or merged in the graph's notes.
#pragma once

#include <string>
#include <string_view>

#include "graph_input.h"
#include "input_text.h"

namespace gridlp::cli {

// Rows of numbers separated by commas, tabs or blanks; optionally a header
// row of names and a first column of names. The weights are symmetric, or
// given in one triangle only; two different weights of a pair are refused,
// or added up or the larger kept by rule. The diagonal is dropped.
GraphInput readMatrix(const InputSource& source, ParallelRule rule = ParallelRule::Same);

// "u v [weight]" per line, "u" alone for an isolated node, '#' comments;
// quoted or tab-separated names, networkx's attribute dicts, or a table with
// a "source,target[,weight]" header.
GraphInput readEdgeList(const InputSource& source, const GraphReadOptions& options = {},
                        ParallelRule rule = ParallelRule::Same);

// Graphviz DOT, parsed by cgraph; the weight is the edge attribute
// options.weightAttr, the name the node's label unless options.nameAttr
// says otherwise.
GraphInput readDot(const InputSource& source, const GraphReadOptions& options = {},
                   ParallelRule rule = ParallelRule::Sum);

// GraphML, parsed by pugixml; the weight is the edge data whose keys have
// attr.name options.weightAttr, the name the node's name or label.
GraphInput readGraphml(const InputSource& source, const GraphReadOptions& options = {},
                       ParallelRule rule = ParallelRule::Sum);

// GML (networkx, igraph, Cytoscape), by a small parser of its own; names
// from label, else name, else id; the weight from options.weightAttr.
GraphInput readGml(const InputSource& source, const GraphReadOptions& options = {},
                   ParallelRule rule = ParallelRule::Sum);

// GEXF, parsed by pugixml; names from label, the weight from the edge's
// weight attribute or the attribute titled options.weightAttr.
GraphInput readGexf(const InputSource& source, const GraphReadOptions& options = {},
                    ParallelRule rule = ParallelRule::Sum);

// Pajek's .net: *Vertices, then *Edges, *Arcs, *Edgeslist or *Arcslist.
GraphInput readPajek(const InputSource& source, const GraphReadOptions& options = {},
                     ParallelRule rule = ParallelRule::Sum);

// Whether two column names of a table's header name the ends of its edges:
// "source" and "target", or "from" and "to" (igraph, R), in any case.
bool namesEdgeEnds(std::string_view first, std::string_view second);

// One of the format names after "auto" in kFormatNames, from the file's
// extension for GML, GEXF and Pajek, else from the content.
std::string detectFormat(const InputSource& source);

}  // namespace gridlp::cli
