// What a solver left behind: its status, its objective and bound, and the
// value of every column it reported, as read from its solution file.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace gridlp::cli {

enum class SolutionFormat { Highs, Cbc, GlpkPrint, GlpkRaw };

enum class SolveStatus {
    Optimal,      // proved optimal
    Feasible,     // a layout, not proved optimal (a limit stopped the solver)
    Infeasible,   // proved to have no layout
    NoSolution,   // stopped before any layout was found, or an unknown outcome
};

struct SolverSolution {
    SolutionFormat format = SolutionFormat::Highs;
    SolveStatus status = SolveStatus::NoSolution;
    std::string statusText;            // the solver's own words, "Time limit reached"
    bool stoppedByLimit = false;       // time, node or iteration limit
    std::optional<double> objective;
    std::optional<double> bestBound;   // from the solver's log, when it gave one
    std::map<std::string, double> values;  // columns the file names; absent ones are 0

    bool hasLayout() const { return status == SolveStatus::Optimal || status == SolveStatus::Feasible; }
};

// A solution file that cannot be read: what() is "FILE:LINE: message".
class SolutionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* formatName(SolutionFormat format);
const char* statusName(SolveStatus status);

}  // namespace gridlp::cli
