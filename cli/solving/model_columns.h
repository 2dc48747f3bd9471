// The names of the columns of a graph's portable model, for GLPK's raw
// solution file, which numbers its columns without naming them.
#pragma once

#include "input/graph_input.h"
#include "solving/run_grid.h"
#include "solving/solution_readers.h"

namespace gridlp::cli {

// The columns of the graph's portable model, without and with grid filling,
// in the order the library writes them first (the order GLPK numbers them
// in), as the library lists them. Nothing is built here: the weight matrix
// and the list are made only when a GLPK raw file asks for the names, and
// only the list of the model with the file's column count is kept. The
// graph must outlive the reading. A graph whose matrix would not fit in
// memory is refused then with the size message of weightMatrix, as a
// SolutionError; running out of memory while listing is a std::bad_alloc.
// The model is the one on the run's grid (default: the square, no pins).
ModelColumns portableModelColumns(const GraphInput& graph, const RunGrid& grid = RunGrid());

}  // namespace gridlp::cli
