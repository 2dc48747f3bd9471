// When the bounds must stop: a deadline and a cancel flag, read by every loop
// that may run long. A bound stopped early is still a bound (each method keeps
// the best valid value it has reached), just a weaker one.
#pragma once

#include <chrono>
#include <optional>

namespace gridlp::search {

struct BoundLimits {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const volatile int* cancel = nullptr;

    bool stopRequested() const {
        return (cancel && *cancel) || (deadline && std::chrono::steady_clock::now() >= *deadline);
    }
};

}  // namespace gridlp::search
