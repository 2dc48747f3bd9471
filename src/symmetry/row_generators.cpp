#include "symmetry/row_generators.h"

#include "lpwriter/row_text.h"
#include "lpwriter/terms.h"
#include "symmetry/symmetry_plan.h"

namespace gridlp {

namespace {

// -a x_i_r_c +a x_j_r_c   (one cell of a pair row; a blank ends the pair)
void appendTermPair(RowText& row, int coefficient, int first, int second, int gridRow, int gridColumn) {
    row.character('-').number(coefficient);
    placementTerm<"">(row, first, gridRow, gridColumn);
    row.text(" +").number(coefficient);
    placementTerm<"">(row, second, gridRow, gridColumn).character(' ');
}

}  // namespace

// +x_k_0_0 +x_k_1_0 +x_k_1_1 ... =1   (cells with column <= row <= last quadrant row)
std::string rotationRow(int k, int side) {
    const int lastRow = lastQuadrantRow(side);
    RowText row;
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= r; ++c) placementTerm<"+">(row, k, r, c).character(' ');
    row.text("=1");
    return row.take();
}

// -1x_i_1_0 +1x_j_1_0 ... -a x_i_a_b +a x_j_a_b ... >= 0            (grid row of j not before i)
// -b x_i_0_b +b x_j_0_b ... -(side+1)c x_i_c_d +(side+1)c x_j_c_d -d x_i_c_d +d x_j_c_d ... >= 0
//                                                                    (row-major cell of j not before i)
std::string pairOrderRows(int i, int j, int side) { return pairOrderRows(i, j, side, side); }

std::string pairOrderRows(int i, int j, int gridRows, int columns) {
    RowText rows;
    for (int a = 1; a < gridRows; ++a)
        for (int b = 0; b < columns; ++b) appendTermPair(rows, a, i, j, a, b);
    rows.text(">= 0\n");
    // A column difference is at most columns - 1, so a weight of columns + 1
    // per grid row lets the row order dominate the column order.
    for (int c = 0; c < gridRows; ++c) {
        for (int d = 0; d < columns; ++d) {
            if (c != 0) appendTermPair(rows, (columns + 1) * c, i, j, c, d);
            if (d != 0) appendTermPair(rows, d, i, j, c, d);
        }
    }
    rows.text(">= 0");
    return rows.take();
}

// +x_k_r_c ... =1   (node k on one of the cells given)
std::string confinementRow(int k, const std::vector<int>& cells, int columns) {
    RowText row;
    for (const int cell : cells) placementTerm<"+">(row, k, cell / columns, cell % columns).character(' ');
    row.text("=1");
    return row.take();
}

}  // namespace gridlp
