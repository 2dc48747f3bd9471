// The portable dialect: the same rows, rewritten line by line for LP readers
// that refuse the exact text.
#pragma once

#include <memory>

#include "lpwriter/line_writer.h"

namespace gridlp {

std::unique_ptr<LineTransform> makePortableDialect();

}  // namespace gridlp
