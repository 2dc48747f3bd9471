/*
 * Prints the figures of a run's report as aligned text lines, with the rows counted by family and
 * summed, and then the node names by index when the graph is at hand.
 */
#include "run_stats.h"

#include <cmath>

namespace gridlp::cli {

namespace {

// Paired with report.rows by position, so the order here must follow the family indices.
const char* const kFamilyNames[GRIDLP_ROW_FAMILY_COUNT] = {
    "placement", "distance", "symmetry", "star", "triangle", "clique", "five-cycle", "neighbourhood"};

}  // namespace

void printRunStats(std::FILE* out, const gridlp_report& report, const std::string& outputName,
                   const GraphInput* input) {
    std::fprintf(out, "nNodes       %d\n", report.nNodes);
    std::fprintf(out, "nEdges       %d\n", report.nEdges);
    std::fprintf(out, "iMax         %d\n", report.iMax);
    // printf may write a NaN with a sign, as "-nan"; the fixed word keeps the output the same
    // everywhere.
    if (std::isnan(report.edgeDensity))
        std::fprintf(out, "edgeDensity  nan\n");
    else
        std::fprintf(out, "edgeDensity  %.6g\n", static_cast<double>(report.edgeDensity));
    long long total = 0;
    for (int family = 0; family < GRIDLP_ROW_FAMILY_COUNT; ++family) {
        std::fprintf(out, "rows %-13s %lld\n", kFamilyNames[family], report.rows[family]);
        total += report.rows[family];
    }
    std::fprintf(out, "rows total         %lld\n", total);
    std::fprintf(out, "bytes        %lld (%s)\n", report.bytesWritten, outputName.c_str());
    // Without the graph there are no names to list, and the report ends here.
    if (!input) return;
    for (int node = 0; node < input->n; ++node)
        std::fprintf(out, "node %d %s\n", node, input->names[static_cast<std::size_t>(node)].c_str());
}

}  // namespace gridlp::cli
