// The grid a user asks for on the command line: "RxC" (rows by columns,
// "5x6", also "5X6" and "5×6") or "N" for N x N.
#pragma once

#include <string>

namespace gridlp::cli {

struct GridChoice {
    int rows = 0;
    int columns = 0;
};

// Throws std::invalid_argument with a one-line reason for anything else: a
// missing or extra part, a number that is not whole and positive, a grid of
// more than 2^31 - 1 cells.
GridChoice parseGridChoice(const std::string& text);

}  // namespace gridlp::cli
