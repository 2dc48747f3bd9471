/*
 * Registers the shared graph options on a command, each bound to a field of the caller's
 * GraphReadOptions. CLI11 writes to these fields when it parses, after this function has returned,
 * so options must live until then. default_str sets only the text shown in the help; the real
 * defaults are the initialisers of GraphReadOptions, and the two must be kept equal.
 */
#include "input/graph_options.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace gridlp::cli {

void addGraphInputOptions(CLI::App* command, GraphReadOptions& options) {
    // Accepts what kFormatNames lists; a new name there also needs a branch in readFormat.
    command->add_option("--format", options.format, "Input format of GRAPH (auto: detected from the extension and the content)")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(kFormatNames), std::end(kFormatNames))))
        ->default_str("auto");
    // The callback runs only for a value from the user, so an explicit "--weight-attr weight"
    // differs from the default.
    command
        ->add_option("--weight-attr", options.weightAttr,
                     "Edge attribute holding the weight in DOT, GraphML and networkx edge lists, matched exactly, "
                     "else without regard to case (absent: weight 1)")
        ->default_str("weight")
        ->each([&options](const std::string&) { options.weightAttrGiven = true; });
    command
        ->add_option("--name-attr", options.nameAttr,
                     "Node attribute giving the names in DOT and GraphML (auto: name, label or yEd's label; "
                     "id: the ids)")
        ->default_str("auto");
    // Stays text because "auto" can be resolved only once the format is known.
    command
        ->add_option("--parallel", options.parallel,
                     "A pair given more than one edge: sum (the weights add up), max, or refuse; auto: sum in DOT "
                     "and GraphML (parallel and two-way edges are separate edges), and in edge lists and matrices "
                     "the same weight again counts once and a different one is refused")
        ->check(CLI::IsMember({"auto", "sum", "max", "refuse"}))
        ->default_str("auto");
    command
        ->add_option("--scale", options.scale,
                     "Multiply every weight by FACTOR (the model makes edges of weights of 0.5 or more)")
        ->check([](const std::string& text) -> std::string {
            // std::stod throws for "abc" and for "1e999"; "inf" and "nan" parse but are not
            // finite. An empty result means accepted.
            try {
                const double value = std::stod(text);
                if (std::isfinite(value) && value > 0) return {};
            } catch (const std::exception&) {
            }
            return "expected a positive finite factor, found '" + text + "'";
        })
        ->default_str("1");
}

}  // namespace gridlp::cli
