#include "entry/optional_steps.h"

namespace gridlp {

int writeCliqueCuts(LineWriter&, const Graph&) { return 0; }

}  // namespace gridlp
