// A small reader of the row syntax the library writes, for tests that check
// rows against placements: "[sign][blanks][coefficient][blanks]name ..."
// then a relation and a right-hand side. A variable named twice adds up.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gridlp::testing {

struct LpRow {
    std::vector<std::pair<std::string, double>> terms;  // in order of appearance
    std::string relation;                               // "<=", ">=" or "="
    double rhs = 0.0;

    // Coefficients summed per variable.
    std::map<std::string, double> coefficients() const;
};

// Parses one row; on failure returns nullopt and says why in *error.
std::optional<LpRow> parseRow(std::string_view text, std::string* error = nullptr);

// Parses the terms of an objective line (no relation).
std::optional<std::vector<std::pair<std::string, double>>> parseTerms(std::string_view text,
                                                                      std::string* error = nullptr);

using Valuation = std::function<double(const std::string& variable)>;

double leftHandSide(const LpRow& row, const Valuation& value);
bool rowHolds(const LpRow& row, const Valuation& value, double tolerance = 1e-9);

// A layout of nodes on the grid: cell[v] = {row, column}. Values it gives:
// x_v_r_c is 1 on the node's cell else 0, d_i_j is the Manhattan distance.
// Unknown variables (and nodes without a cell) are reported through *unknown.
struct Placement {
    int gridSide = 0;
    std::vector<std::pair<int, int>> cell;
};
Valuation placementValues(const Placement& placement, std::vector<std::string>* unknown = nullptr);

// The sections of a model file in the exact dialect, one row per line.
struct LpModel {
    std::string objective;                 // the objective line
    std::vector<std::string> rows;         // lines between "Subject To" and "Bounds"
    std::vector<std::string> bounds;       // lines under "Bounds"
    std::vector<std::string> integers;     // lines under "Integers"
    std::vector<std::string> binaries;     // lines under "Binaries"
};
std::optional<LpModel> splitModel(std::string_view text, std::string* error = nullptr);

}  // namespace gridlp::testing
