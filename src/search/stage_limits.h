// When a stage of the search before the annealing (the embedding, the angle
// sweep of the snapping) must give up: a deadline and the caller's cancel
// flag. A stage that gives up leaves a cheaper layout in place of its own.
#pragma once

#include <chrono>
#include <optional>

namespace gridlp::search {

struct StageLimits {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const volatile int* cancel = nullptr;

    bool stopRequested() const {
        return (cancel && *cancel) || (deadline && std::chrono::steady_clock::now() >= *deadline);
    }
};

}  // namespace gridlp::search
