// When a stage of the search before the annealing (the embedding, the angle
// sweep of the snapping) must give up: a deadline and the caller's cancel
// flag, as for the bounds. A stage that gives up leaves a cheaper layout in
// place of its own.
#pragma once

#include "search/bound_limits.h"

namespace gridlp::search {

using StageLimits = BoundLimits;

}  // namespace gridlp::search
