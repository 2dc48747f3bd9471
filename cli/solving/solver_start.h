// A layout handed to the solver as its starting solution: the value of every
// column of the model, in the file each solver reads.
#pragma once

#include <string>
#include <vector>

namespace gridlp::cli {

// modelCells: the cell (row * columns + column) of every node of the model,
// real nodes first, already in the orientation its symmetry rows keep.
// realNodes: how many of them are real (the distance columns are for those).
struct ModelStart {
    int columns = 0;  // of the model's grid, which numbers the cells
    int realNodes = 0;
    std::vector<int> modelCells;
};

// "x_v_r_c 1" for every node on its cell and "d_i_j D" with D the grid
// distance for every pair of real nodes; the columns not named are 0. One
// column a line: the start file of the HiGHS script.
std::string highsStartText(const ModelStart& start);

// The same values in CBC's solution-file form, which its mipstart reads:
// a status line with the objective, then "index name value 0" lines.
std::string cbcStartText(const ModelStart& start, double cost);

}  // namespace gridlp::cli
