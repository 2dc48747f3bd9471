#include "entry/optional_steps.h"

namespace gridlp {

void writeTriangleRows(LineWriter&, const Graph&) {}

}  // namespace gridlp
