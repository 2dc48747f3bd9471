// gridlp_run_figures: the four globals of the last run, handed back through
// addresses, for hosts that can pass nothing else and cannot read a
// library's variables (R's .C, Fortran).
#include <mutex>

#include "entry/run_lock.h"
#include "gridlp/gridlp.h"

void gridlp_run_figures(int* nodeCount, int* edgeCount, int* gridSide, double* density) {
    std::lock_guard<std::recursive_mutex> hold(gridlp::runLock());
    if (nodeCount) *nodeCount = nNodes;
    if (edgeCount) *edgeCount = nEdges;
    if (gridSide) *gridSide = iMax;
    if (density) *density = static_cast<double>(edgeDensity);
}
