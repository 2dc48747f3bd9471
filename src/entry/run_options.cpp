/*
 * Copies the caller's options into the run's own struct. Any nonzero fillGrid becomes true, while
 * the other switches keep their integer values for the gates to judge.
 */
#include "entry/run_options.h"

#include "gridlp/gridlp.h"

namespace gridlp {

RunOptions runOptionsFrom(const gridlp_options& options) {
    RunOptions run;
    run.cutMode = options.cutMode;
    run.optTriangleRows = options.optTriangleRows;
    run.optCliqueCuts = options.optCliqueCuts;
    run.optSymmetry = options.optSymmetry;
    run.optStarCuts = options.optStarCuts;
    run.optFiveNodeCuts = options.optFiveNodeCuts;
    run.optNeighbourhoodCuts = options.optNeighbourhoodCuts;
    run.fillGrid = options.fillGrid != 0;
    return run;
}

}  // namespace gridlp
