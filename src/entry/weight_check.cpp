/*
 * Scans the upper triangle of the weight matrix row by row and turns the first unusable entry into
 * a message, so the diagonal and lower triangle are never read.
 */
#include "entry/weight_check.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace gridlp {

namespace {

std::string numberText(double value) {
    if (std::isnan(value)) return "nan";
    char text[32];
    // The shortest text that reads back as the same double has at most 24 characters, so 32
    // suffice.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string weightMatrixProblem(const double* weights, int rowStride, int nodeCount) {
    for (int i = 0; i < nodeCount; ++i) {
        // Widened before multiplying: row 50000 at stride 50000 starts at 2500000000, beyond a
        // 32-bit int.
        const double* row = weights + static_cast<std::size_t>(i) * static_cast<std::size_t>(rowStride);
        for (int j = i + 1; j < nodeCount; ++j) {
            const double w = row[j];
            // NaN fails the first comparison, while negative zero passes.
            if (w >= 0.0 && std::isfinite(w)) continue;
            const std::string pair = "the weight of nodes " + std::to_string(i) + " and " + std::to_string(j) + " is ";
            if (std::isnan(w)) return pair + "nan (not a number): expected a weight of 0 or more";
            if (std::isinf(w)) return pair + numberText(w) + ": expected a finite weight";
            return pair + numberText(w) +
                   ": expected a weight of 0 or more (the model minimises weight times distance, so a weight can "
                   "only pull two nodes together)";
        }
    }
    return {};
}

}  // namespace gridlp
