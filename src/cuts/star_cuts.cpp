#include "entry/optional_steps.h"

namespace gridlp {

void writeStarCuts(LineWriter&, const Graph&) {}

}  // namespace gridlp
