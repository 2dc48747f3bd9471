// The buffer the error-returning API writes the model through: the text
// reaches the descriptor in writes of this size, not line by line, unless the
// caller asks for every line as it ends. Tests shrink it, so that a model of a
// few KiB crosses its boundaries.
#pragma once

#include <cstddef>

namespace gridlp {

inline constexpr std::size_t kModelBufferSize = std::size_t{1} << 20;

std::size_t modelBufferSize();
// 0 restores kModelBufferSize.
void setModelBufferSize(std::size_t bytes);

}  // namespace gridlp
