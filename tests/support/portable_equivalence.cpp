/*
 * Walks the lines of the portable text next to the split exact model and returns the first
 * difference as a message. The position k only moves forward, through the objective, the rows and
 * the closing sections, with each leading keyword taken in turn. Objective and rows are compared
 * as maps of summed coefficients, so the order of terms and their spread over lines do not matter,
 * while the closing sections must agree line for line.
 */
#include "support/portable_equivalence.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

#include "support/lp_rows.h"

namespace gridlp::testing {

namespace {

constexpr std::size_t kLineLimit = 255;

using Coefficients = std::map<std::string, double>;

// Adds up repeated names before dropping zeros: 0x_0_0_1 and 1x_0_0_1 become a single entry of 1,
// and terms that cancel exactly leave no entry.
Coefficients nonzero(const std::vector<std::pair<std::string, double>>& terms) {
    Coefficients sums;
    for (const auto& [name, value] : terms) sums[name] += value;
    for (auto it = sums.begin(); it != sums.end();) it = it->second == 0.0 ? sums.erase(it) : std::next(it);
    return sums;
}

// The plain equality is needed for infinities, whose difference is NaN. The other bound is
// relative, so sums taken in a different order may differ in their last digits.
bool close(double a, double b) { return a == b || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); }

// With equal sizes, finding each exact name in the portable map already proves the name sets
// equal, so no lookup the other way is needed.
std::optional<std::string> compare(const Coefficients& exact, const Coefficients& portable, const std::string& where) {
    if (exact.size() != portable.size())
        return where + ": " + std::to_string(exact.size()) + " variables in the exact text, " +
               std::to_string(portable.size()) + " in the portable one";
    for (const auto& [name, value] : exact) {
        const auto found = portable.find(name);
        if (found == portable.end()) return where + ": " + name + " is missing";
        if (!close(found->second, value))
            return where + ": " + name + " has " + std::to_string(found->second) + " for " + std::to_string(value);
    }
    return std::nullopt;
}

// Meant for a row without terms, whose left side is 0: "<= 1" holds, ">= 1" does not.
bool alwaysHolds(const LpRow& row) {
    if (row.relation == "<=") return 0.0 <= row.rhs;
    if (row.relation == ">=") return 0.0 >= row.rhs;
    return row.rhs == 0.0;
}

bool hasRelation(std::string_view line) { return line.find_first_of("<>=") != std::string_view::npos; }

}  // namespace

std::optional<std::string> portableMismatch(std::string_view exact, std::string_view portable) {
    std::string error;
    const auto model = splitModel(exact, &error);
    if (!model) return "the exact text does not split: " + error;
    if (!portable.empty() && portable.back() != '\n') return "the portable text does not end with a line break";

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < portable.size();) {
        // The text is known to end with a line break here, so find succeeds for every line.
        const std::size_t end = portable.find('\n', start);
        lines.push_back(portable.substr(start, end - start));
        if (lines.back().size() > kLineLimit) return "a portable line of " + std::to_string(lines.back().size()) + " characters";
        start = end + 1;
    }
    std::size_t k = 0;
    auto take = [&](std::string_view keyword) {
        if (k < lines.size() && lines[k] == keyword) return ++k, true;
        return false;
    };
    if (!take("Minimize")) return "the portable text does not start with Minimize";
    // The space put after each line keeps the last term of one line apart from the first of the
    // next.
    std::string objective;
    while (k < lines.size() && lines[k] != "Subject To") objective.append(lines[k++]).push_back(' ');
    if (!take("Subject To")) return "the portable text has no Subject To";
    const auto exactObjective = parseTerms(model->objective, &error);
    const auto portableObjective = parseTerms(objective, &error);
    if (!exactObjective || !portableObjective) return "an objective does not parse: " + error;
    if (auto bad = compare(nonzero(*exactObjective), nonzero(*portableObjective), "the objective")) return bad;

    for (std::size_t r = 0; r < model->rows.size(); ++r) {
        const std::string where = "row " + std::to_string(r + 1);
        const auto exactRow = parseRow(model->rows[r], &error);
        if (!exactRow) return where + " of the exact text does not parse: " + error;
        const Coefficients expected = nonzero(exactRow->terms);
        // No portable line is consumed for such a row. An empty row that cannot hold is not
        // skipped and must appear in both texts.
        if (expected.empty() && alwaysHolds(*exactRow)) continue;  // left out of the portable text
        std::string joined;
        // A row runs up to and including the line with its relation. Stopping at Bounds keeps a
        // missing row from swallowing the closing sections.
        while (k < lines.size() && lines[k] != "Bounds") {
            joined.append(lines[k]).push_back(' ');
            if (hasRelation(lines[k++])) break;
        }
        const auto portableRow = parseRow(joined, &error);
        if (!portableRow) return where + " of the portable text does not parse: " + error;
        if (auto bad = compare(expected, nonzero(portableRow->terms), where)) return bad;
        // Right-hand sides are compared exactly, since unlike the coefficients they are not summed
        // here.
        if (portableRow->relation != exactRow->relation || portableRow->rhs != exactRow->rhs)
            return where + ": another relation or right-hand side";
    }
    if (!take("Bounds")) return "the portable text has more rows than the exact one, or no Bounds";

    std::vector<std::string_view> tail(lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end());
    // These views point into the strings of model, which outlives the comparison.
    std::vector<std::string_view> rebuilt;
    for (const std::string& line : model->bounds) rebuilt.push_back(line);
    rebuilt.push_back("Integers");
    for (const std::string& line : model->integers) rebuilt.push_back(line);
    rebuilt.push_back("Binaries");
    for (const std::string& line : model->binaries) rebuilt.push_back(line);
    rebuilt.push_back("End");
    if (tail != rebuilt) return "the closing sections differ";
    return std::nullopt;
}

}  // namespace gridlp::testing
