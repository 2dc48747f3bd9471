// Numbers as the tool prints them: in the grid's summary, the JSON and
// pictures, the solvers' option and start files.
#pragma once

#include <string>

namespace gridlp::cli {

// Shortest decimal text that reads back as value ("7", "2.5"); 0 and -0
// are both "0".
std::string numberText(double value);

}  // namespace gridlp::cli
