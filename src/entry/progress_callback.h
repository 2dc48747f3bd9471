// The caller's progress callback (gridlp_search_options.progress) as the
// search's reporter calls it.
#pragma once

#include "gridlp/layout_search.h"
#include "search/search_progress_reporter.h"

namespace gridlp::entry {

// Empty without a callback, so that no reporting thread starts.
search::SearchProgressReporter::Report progressCallback(const gridlp_search_options& options);

}  // namespace gridlp::entry
