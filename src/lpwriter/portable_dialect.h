// The portable dialect: the same rows, rewritten line by line for LP readers
// that refuse the exact text (CBC, GLPK). Each row keeps its place; inside
// it every variable appears once with its coefficients summed, terms that sum
// to zero are left out, every token stands between blanks, and long rows are
// wrapped before a sign so that no line exceeds kPortableLineLimit characters.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>

#include "lpwriter/line_writer.h"

namespace gridlp {

inline constexpr std::size_t kPortableLineLimit = 255;

// A line that cannot be written in the dialect: a row that after summing has
// no term left and whose relation fails (0 >= 1), so the model is infeasible
// as written; or a term with an infinite coefficient (an infinite weight).
class DialectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::unique_ptr<LineTransform> makePortableDialect();

}  // namespace gridlp
