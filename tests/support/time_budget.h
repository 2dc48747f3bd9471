// Cost tests assert generous time limits; sanitizer builds run unoptimised
// and instrumented, so their limits are widened rather than dropped.
#pragma once

namespace gridlp::testing {

constexpr double timeBudgetScale() {
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    return 25.0;
#else
    return 1.0;
#endif
}

}  // namespace gridlp::testing
