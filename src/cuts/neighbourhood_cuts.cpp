#include "entry/optional_steps.h"

namespace gridlp {

void writeNeighbourhoodCuts(LineWriter&, const Graph&, const RunOptions&) {}

}  // namespace gridlp
