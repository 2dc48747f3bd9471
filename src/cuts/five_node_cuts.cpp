#include "entry/optional_steps.h"

namespace gridlp {

void writeFiveNodeCuts(LineWriter&, const Graph&) {}

}  // namespace gridlp
