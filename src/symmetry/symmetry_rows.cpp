#include "entry/optional_steps.h"

namespace gridlp {

void writeSymmetryRows(LineWriter&, Graph&) {}

}  // namespace gridlp
