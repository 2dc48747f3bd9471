/*
 * Wraps the caller's C callback in a closure that turns each search snapshot into the public
 * progress struct.
 */
#include "entry/progress_callback.h"

#include <cmath>

namespace gridlp::entry {

search::SearchProgressReporter::Report progressCallback(const gridlp_search_options& options) {
    if (!options.progress) return {};
    // Copied out, so that the closure does not need the options to stay alive.
    auto* const callback = options.progress;
    void* const context = options.progressContext;
    return [callback, context](const search::ProgressSnapshot& snapshot) {
        // Lives on this stack frame, so the callback may use it only until it returns.
        gridlp_search_progress progress{};
        progress.seconds = snapshot.seconds;
        // The header's convention: negative while there is no layout.
        progress.bestCost = std::isfinite(snapshot.bestCost) ? snapshot.bestCost : -1.0;
        progress.lowerBound = snapshot.lowerBound;
        progress.moves = snapshot.moves;
        progress.phase = static_cast<int>(snapshot.phase);
        callback(&progress, context);
    };
}

}  // namespace gridlp::entry
