// The text of the rotation row and of the two ordering rows of a twin pair,
// for a grid of the given side.
#pragma once

#include <string>
#include <vector>

namespace gridlp {

// "+x_k_r_c ... =1": node k confined to the top-left eighth of the grid; no
// line break.
std::string rotationRow(int k, int side);

// "+x_k_r_c ... =1" over the given cells (row-major) of a grid with that
// many columns; no line break.
std::string confinementRow(int k, const std::vector<int>& cells, int columns);

// Two rows ordering node j after node i in row-major order; one "\n" after
// the first row, none after the second.
std::string pairOrderRows(int i, int j, int side);
// The same on a grid of rows x columns.
std::string pairOrderRows(int i, int j, int rows, int columns);

}  // namespace gridlp
