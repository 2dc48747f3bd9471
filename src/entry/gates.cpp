/*
 * Decides from cutMode, the option switches and the model's size which groups of rows are
 * selected. Modes 0 and 2 select a group outright, and mode 1 follows the group's own switch. Two
 * gates depart from this: triangle rows are also selected by mode 3, and neighbourhood cuts in
 * mode 0 depend on size and density.
 */
#include "entry/run_options.h"

namespace gridlp {

namespace {
bool defaultOrAll(const RunOptions& options) { return options.cutMode == 0 || options.cutMode == 2; }
bool chosen(const RunOptions& options, int optionSwitch) { return options.cutMode == 1 && optionSwitch != 0; }
}  // namespace

bool symmetryGate(const RunOptions& options) {
    return defaultOrAll(options) || chosen(options, options.optSymmetry);
}

bool starCutsGate(const RunOptions& options) {
    return defaultOrAll(options) || chosen(options, options.optStarCuts);
}

bool triangleRowsGate(const RunOptions& options, int nodeCount) {
    const bool selected = defaultOrAll(options) || options.cutMode == 3 ||
                          chosen(options, options.optTriangleRows);
    // Below three nodes there is no triple i < j < k, whatever the mode.
    return selected && nodeCount >= 3;
}

bool cliqueCutsGate(const RunOptions& options) {
    return defaultOrAll(options) || chosen(options, options.optCliqueCuts);
}

bool fiveNodeCutsGate(const RunOptions& options) {
    return defaultOrAll(options) || chosen(options, options.optFiveNodeCuts);
}

bool neighbourhoodCutsGate(const RunOptions& options, int nodeCount, int cliqueRowCount,
                           float density) {
    if (options.cutMode == 2) return true;
    if (options.cutMode == 1) return options.optNeighbourhoodCuts != 0;
    if (options.cutMode != 0) return false;
    // The float density is compared in double: one fifth is stored above 0.2
    // and fails, and so does NaN.
    return nodeCount <= 49 && cliqueRowCount < nodeCount && static_cast<double>(density) < 0.2;
}

}  // namespace gridlp
