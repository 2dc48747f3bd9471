/*
 * gridlp's C++ helpers, exported under their C++ names. gridlp.h includes
 * this header for C++ callers; C callers never see it.
 */
#ifndef GRIDLP_HELPERS_HPP
#define GRIDLP_HELPERS_HPP

#include <list>
#include <string>

#include "gridlp/gridlp.h"

/* ---- C++ helpers, exported under their C++ names ------------------------ */

/* True when value occurs in list. */
GRIDLP_API bool isInList(int value, std::list<int>& list);

/* True when both lists have the same length and every element of first
 * occurs in second (a containment test, not a sequence comparison). */
GRIDLP_API bool areListsEqual(std::list<int>& first, std::list<int>& second);

/* Plain decimal text of number. */
GRIDLP_API std::string intToString(int const& number);

/* Row text confining node k to the top-left eighth of the grid of the last
 * run ("+x_k_r_c ... =1"), no line break. Reads iMax at the call. */
GRIDLP_API std::string gen_symForbidRotation(int k);

/* Two rows ordering node j after node i in row-major order on the grid of the
 * last run; one "\n" after the first row, none after the second. */
GRIDLP_API std::string gen_symPairConstraint(int i, int j);

#endif /* GRIDLP_HELPERS_HPP */
