/*
 * Prints a run's report as aligned name and value lines: the graph's figures, the rows of each
 * family with their sum, the output and, for a given input, its node names.
 */
#include "commands/run_stats.h"

#include <cmath>

namespace gridlp::cli {

namespace {

// Indexed like report.rows, so the order must match the library's families; a family without a
// name here would leave a null pointer.
const char* const kFamilyNames[GRIDLP_ROW_FAMILY_COUNT] = {
    "placement", "distance", "symmetry", "star", "triangle", "clique", "five-cycle", "neighbourhood"};

// The longest fixed name, "rows neighbourhood", has 18 characters, so 19 columns keep the values
// aligned.
void field(std::FILE* out, const std::string& name, const std::string& value) {
    std::fprintf(out, "%-19s %s\n", name.c_str(), value.c_str());
}

std::string densityText(float density) {
    // Spelled out because printf may write a NaN with a sign on some platforms.
    if (std::isnan(density)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(density));
    return text;
}

}  // namespace

void printRunStats(std::FILE* out, const gridlp_report& report, const std::string& outputName,
                   const GraphInput* input) {
    field(out, "nNodes", std::to_string(report.nNodes));
    field(out, "nEdges", std::to_string(report.nEdges));
    field(out, "iMax", std::to_string(report.iMax));
    field(out, "edgeDensity", densityText(report.edgeDensity));
    long long total = 0;
    for (int family = 0; family < GRIDLP_ROW_FAMILY_COUNT; ++family) {
        field(out, std::string("rows ") + kFamilyNames[family], std::to_string(report.rows[family]));
        total += report.rows[family];
    }
    field(out, "rows total", std::to_string(total));
    field(out, "bytes", std::to_string(report.bytesWritten));
    field(out, "output", outputName);
    if (!input) return;
    for (int node = 0; node < input->n; ++node)
        field(out, "node " + std::to_string(node), input->names[static_cast<std::size_t>(node)]);
}

}  // namespace gridlp::cli
