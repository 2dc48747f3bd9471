// The option values of a run, copied at entry, and the gates that select the
// optional steps from them.
#pragma once

struct gridlp_options;

namespace gridlp {

struct RunOptions {
    int cutMode = 0;
    int optTriangleRows = 0;
    int optCliqueCuts = 0;
    int optSymmetry = 0;
    int optStarCuts = 0;
    int optFiveNodeCuts = 0;
    int optNeighbourhoodCuts = 0;
    bool fillGrid = false;
};

// The run's copy of the caller's options: the one conversion, for every entry
// point.
RunOptions runOptionsFrom(const gridlp_options& options);

// Each gate in the order the steps run. A switch counts only under cutMode 1.
bool symmetryGate(const RunOptions& options);
bool starCutsGate(const RunOptions& options);
bool triangleRowsGate(const RunOptions& options, int nodeCount);
bool cliqueCutsGate(const RunOptions& options);
bool fiveNodeCutsGate(const RunOptions& options);
// In cutMode 0 the neighbourhood family is for small sparse graphs only.
bool neighbourhoodCutsGate(const RunOptions& options, int nodeCount, int cliqueRowCount,
                           float density);

}  // namespace gridlp
