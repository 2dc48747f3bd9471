#include "gridlp/gridlp.h"
#include "symmetry/symmetry_plan.h"

namespace {

// "x_<v>_<r>_<c>"
void appendPlacementName(std::string& row, int node, int gridRow, int gridColumn) {
    row += "x_";
    row += intToString(node);
    row += '_';
    row += intToString(gridRow);
    row += '_';
    row += intToString(gridColumn);
}

// -a x_i_r_c +a x_j_r_c   (one cell of a pair row; a blank ends the pair)
void appendTermPair(std::string& row, int coefficient, int first, int second, int gridRow,
                    int gridColumn) {
    const std::string digits = intToString(coefficient);
    row += '-';
    row += digits;
    appendPlacementName(row, first, gridRow, gridColumn);
    row += " +";
    row += digits;
    appendPlacementName(row, second, gridRow, gridColumn);
    row += ' ';
}

}  // namespace

// +x_k_0_0 +x_k_1_0 +x_k_1_1 ... =1   (cells with column <= row <= last quadrant row)
std::string gen_symForbidRotation(int k) {
    const int lastRow = gridlp::lastQuadrantRow(iMax);
    std::string row;
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= r; ++c) {
            row += '+';
            appendPlacementName(row, k, r, c);
            row += ' ';
        }
    }
    row += "=1";
    return row;
}

// -1x_i_1_0 +1x_j_1_0 ... -a x_i_a_b +a x_j_a_b ... >= 0            (grid row of j not before i)
// -b x_i_0_b +b x_j_0_b ... -(iMax+1)c x_i_c_d +(iMax+1)c x_j_c_d -d x_i_c_d +d x_j_c_d ... >= 0
//                                                                    (row-major cell of j not before i)
std::string gen_symPairConstraint(int i, int j) {
    const int side = iMax;
    std::string rows;
    for (int a = 1; a < side; ++a)
        for (int b = 0; b < side; ++b) appendTermPair(rows, a, i, j, a, b);
    rows += ">= 0\n";
    // A column difference is at most side - 1, so a weight of side + 1 per grid
    // row lets the row order dominate the column order.
    for (int c = 0; c < side; ++c) {
        for (int d = 0; d < side; ++d) {
            if (c != 0) appendTermPair(rows, (side + 1) * c, i, j, c, d);
            if (d != 0) appendTermPair(rows, d, i, j, c, d);
        }
    }
    rows += ">= 0";
    return rows;
}
