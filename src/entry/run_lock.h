// The library's runs share process-wide state (the globals nNodes, nEdges,
// iMax and edgeDensity, read back while the model is written). Every entry
// point holds this lock for a whole run, so that calls from several threads
// take turns instead of mixing their models.
#pragma once

#include <mutex>

namespace gridlp {

std::mutex& runLock();

}  // namespace gridlp
