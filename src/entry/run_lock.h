// The library's runs share process-wide state (the globals nNodes, nEdges,
// iMax and edgeDensity, read back while the model is written). Every entry
// point holds this lock for a whole run, so that calls from several threads
// take turns instead of mixing their models. It is recursive: buildLPFiles
// ends the process while holding it when the file cannot be opened, and an
// exit handler of the host may call the library once more.
#pragma once

#include <mutex>

namespace gridlp {

std::recursive_mutex& runLock();

}  // namespace gridlp
