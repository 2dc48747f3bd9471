// The C++ helpers the library exports under their own names, over the
// functions the library itself uses.
#include "gridlp/helpers.hpp"

#include "graph/node_lists.h"
#include "lpwriter/line_writer.h"
#include "symmetry/row_generators.h"

bool isInList(int value, std::list<int>& list) { return gridlp::listContains(list, value); }

bool areListsEqual(std::list<int>& first, std::list<int>& second) {
    return gridlp::sameLengthAndContained(first, second);
}

std::string intToString(int const& number) {
    std::string text;
    gridlp::appendDecimal(text, number);
    return text;
}

// The exported generators draw on the grid of the last run.
std::string gen_symForbidRotation(int k) { return gridlp::rotationRow(k, iMax); }

std::string gen_symPairConstraint(int i, int j) { return gridlp::pairOrderRows(i, j, iMax); }
