// Output files are checked before any long work starts, so that a solve of
// minutes is not thrown away for a typing error in --svg.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gridlp::cli {

// For the first option (name, path) whose file cannot be written, a message
// naming the option, the path and the reason; "" when every path looks
// writable. Empty paths are options not given; "-" is standard output.
// A file that exists must be writable and no directory; a new one needs an
// existing directory the process may write in.
std::string unwritableOutput(const std::vector<std::pair<std::string, std::string>>& outputs);

}  // namespace gridlp::cli
