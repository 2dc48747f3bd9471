// Pins: nodes the user fixes to cells of the grid, one per line of a text
// file, "name row column" with rows and columns counted from 0, blank lines
// and '#' comments allowed; a name with blanks is quoted ("New York" 0 2) or
// the fields are separated by tabs.
#pragma once

#include <string>
#include <vector>

#include "graph_input.h"
#include "input_text.h"

namespace gridlp::cli {

struct Pin {
    int node = 0;
    int row = 0;
    int column = 0;
};

// The pins of the file for this graph on a rows x columns grid, in file
// order. Throws InputError "FILE:LINE:COLUMN: ..." for a line that is not
// three fields, a name that is no node of the graph, a row or column that is
// not a whole number or lies outside the grid, a node pinned twice, or two
// nodes pinned to one cell.
std::vector<Pin> readPins(const InputSource& source, const GraphInput& graph, int rows, int columns);

}  // namespace gridlp::cli
