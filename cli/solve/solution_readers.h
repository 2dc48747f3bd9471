// Readers of the solution files that solvers write for LP models: HiGHS's
// solution file, CBC's "solu" file, and GLPK's printable (-o) and raw
// (--write) output.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solve/solution.h"

namespace gridlp::cli {

// GLPK's raw file numbers its columns without naming them; the names come
// from the model, in the order its columns first appear. A model with and one
// without --fill-grid differ in their column count, which picks the list.
struct ModelColumns {
    std::vector<std::vector<std::string>> candidates;
};

// The format of a solution file from its first lines, or nullopt.
std::optional<SolutionFormat> detectSolutionFormat(std::string_view text);

// Parses text as a file of the given format; fileName only labels errors.
// Throws SolutionError for a file that is not of that format or is cut short.
SolverSolution readSolution(std::string_view text, SolutionFormat format, const std::string& fileName,
                            const ModelColumns& columns = {});

// Reads the file at path, detecting its format unless one is given.
SolverSolution readSolutionFile(const std::string& path, std::optional<SolutionFormat> format,
                                const ModelColumns& columns = {});

// "highs", "cbc", "glpk" (printable) or "glpk-raw"; nullopt for others.
std::optional<SolutionFormat> solutionFormatFromName(const std::string& name);

}  // namespace gridlp::cli
