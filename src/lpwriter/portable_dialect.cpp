#include "lpwriter/portable_dialect.h"

namespace gridlp {

std::unique_ptr<LineTransform> makePortableDialect() { return nullptr; }

}  // namespace gridlp
