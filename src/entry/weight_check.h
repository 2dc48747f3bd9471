// The weights the model can take: every pair i < j the calls read must be a
// finite number of 0 or more. The model minimises weight times distance, so
// a negative weight would push two nodes apart and NaN or infinity has no
// distance it could be weighed against.
#pragma once

#include <string>

namespace gridlp {

// "" when every pair i < j of the n x n matrix holds a usable weight, else a
// message naming the first pair that does not and its value.
std::string weightMatrixProblem(const double* weights, int rowStride, int nodeCount);

}  // namespace gridlp
