// The lines one writing step produces on its own, for tests of a single row
// family: the graph is read from the matrix as a run would read it, then
// only the given step writes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "lpwriter/line_writer.h"
#include "support/model_text.h"

namespace gridlp::testing {

using Step = std::function<void(LineWriter& out, Graph& graph)>;

std::vector<std::string> stepLines(const Matrix& matrix, const Step& step, bool fillGrid = false);

}  // namespace gridlp::testing
