// Readers of the solution files that solvers write for LP models: HiGHS's
// solution file, CBC's "solu" file, and GLPK's printable (-o) and raw
// (--write) output.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solving/solution.h"

namespace gridlp::cli {

// GLPK's raw file numbers its columns without naming them; the names come
// from the model, in the order its columns first appear. A model with and one
// without --fill-grid differ in their column count, which picks the model:
// namesFor(count) gives the names of the graph's model of count columns, or
// nullopt when no model of the graph has that many (no function: none has).
// It is called only when a raw file is read, so that the other formats never
// list the columns; it may throw SolutionError.
// nodeCount, when known (0 or more), makes every reader refuse, with its
// line, a column that is no column of either model (the name exactly as the
// library writes it: x_V_R_C or d_I_J, in-range decimal indices, no sign, no
// leading zero, nothing after), a real node's placement value that is not 0
// or 1 (within kBinaryTolerance; the dummy nodes of a filled grid are
// continuous), and a column given twice with different values.
struct ModelColumns {
    std::function<std::optional<std::vector<std::string>>(long columnCount)> namesFor;
    int nodeCount = -1;
};

inline constexpr double kBinaryTolerance = 1e-6;

// Lines longer than this are no solution file's (the longest real ones are a
// few hundred bytes): such a file is refused rather than read into memory.
inline constexpr std::size_t kLongestSolutionLine = 1 << 16;

// The format of a solution file from its first lines, or nullopt.
std::optional<SolutionFormat> detectSolutionFormat(std::string_view text);

// Parses text as a file of the given format; fileName only labels errors.
// Throws SolutionError for a file that is not of that format or is cut short.
SolverSolution readSolution(std::string_view text, SolutionFormat format, const std::string& fileName,
                            const ModelColumns& columns = {});

// Reads the file at path as it streams (memory does not grow with the
// file's size beyond the columns it names), detecting its format unless one
// is given. A signal stops the reading with a SolutionError.
SolverSolution readSolutionFile(const std::string& path, std::optional<SolutionFormat> format,
                                const ModelColumns& columns = {});

// "highs", "cbc", "glpk" (printable) or "glpk-raw"; nullopt for others.
std::optional<SolutionFormat> solutionFormatFromName(const std::string& name);

}  // namespace gridlp::cli
