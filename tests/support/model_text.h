// Runs the library's model writer in memory for tests: the whole file as a
// string, through the same run sequence buildLPFiles uses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "entry/run_options.h"
#include "lpwriter/line_writer.h"

namespace gridlp::testing {

// Square matrix, row-major, n = sqrt(size).
struct Matrix {
    int n = 0;
    std::vector<double> values;

    explicit Matrix(int nodes = 0) : n(nodes), values(static_cast<std::size_t>(nodes) * nodes, 0.0) {}
    double& at(int i, int j) { return values[static_cast<std::size_t>(i) * n + j]; }
    // Sets both (i, j) and (j, i).
    void edge(int i, int j, double weight = 1.0) { at(i, j) = weight, at(j, i) = weight; }
};

// The options of a mode with no switch set.
RunOptions modeOptions(int cutMode, bool fillGrid = false);

// Everything write sends through a line writer, as text.
std::string writtenText(const std::function<void(LineWriter&)>& write);

// The file the run writes, as text.
std::string modelText(const Matrix& matrix, const RunOptions& options);
std::string modelText(const double* weights, int rowStride, int nodeCount, const RunOptions& options);

// The same file in the portable dialect (the error-returning API's flag).
std::string portableModelText(const Matrix& matrix, const RunOptions& options);

// The rows between "Subject To" and "Bounds" of that file.
std::vector<std::string> modelRows(const Matrix& matrix, const RunOptions& options);

}  // namespace gridlp::testing
