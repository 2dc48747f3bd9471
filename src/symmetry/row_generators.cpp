#include "gridlp/gridlp.h"

std::string gen_symForbidRotation(int) { return "=1"; }

std::string gen_symPairConstraint(int, int) { return ">= 0\n>= 0"; }
