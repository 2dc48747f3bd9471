// The portable dialect against the exact text of the same run: every line
// within the length limit, the same rows in the same order with the same
// summed coefficients (zero terms dropped, rows without terms that always
// hold left out), the same relations and right-hand sides, and the same
// closing sections.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gridlp::testing {

std::optional<std::string> portableMismatch(std::string_view exact, std::string_view portable);

}  // namespace gridlp::testing
