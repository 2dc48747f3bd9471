/*
 * Turns the solution files of HiGHS, CBC and GLPK (printed and raw) into one SolverSolution with a
 * status, an objective and values by column name. readSolutionFile loads the file, takes the
 * caller's format or detects one from the opening text, and readSolution picks the matching
 * reader. The readers walk the text forward once through a LineReader, settle the status first and
 * return without values when there is no solution to read. Malformed or truncated text ends in a
 * SolutionError, so a partly read solution does not reach the caller.
 */
#include "solve/solution_readers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace gridlp::cli {

namespace {

// The lines of a file with their numbers, for error messages.
class LineReader {
public:
    // Keeps a view and a reference, not copies: the text and the file name must outlive the
    // reader.
    LineReader(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

    // Gives the next line without its line break, or returns false at the end and leaves line as
    // it was. "a\nb" yields "a" with a break and then "b" without one; a final line break does not
    // add an empty line.
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', at_);
        lastHadBreak_ = end != std::string_view::npos;
        line = text_.substr(at_, (lastHadBreak_ ? end : text_.size()) - at_);
        // Files with CRLF line ends read the same as those with LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = lastHadBreak_ ? end + 1 : text_.size();
        ++number_;
        return true;
    }
    // Whether the line last read was ended by a line break.
    bool lastHadBreak() const { return lastHadBreak_; }

    // Names the line last read, counted from 1, so call it before moving on to another line.
    [[noreturn]] void fail(const std::string& message) const {
        throw SolutionError(fileName_ + ":" + std::to_string(number_) + ": " + message);
    }
    // For text that ends too early or lacks a section, where no single line is to blame.
    [[noreturn]] void failAtEnd(const std::string& message) const {
        throw SolutionError(fileName_ + ": " + message);
    }

private:
    std::string_view text_;
    const std::string& fileName_;
    std::size_t at_ = 0;
    int number_ = 0;
    bool lastHadBreak_ = true;
};

// Splits at runs of spaces and tabs, so no word is empty. The words are views into the line and
// live only as long as the text behind it.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) result.push_back(line.substr(start, at - start));
    }
    return result;
}

// Reads a word as a number only if all of it is one: "1.5" passes, "1.5x" and "" do not. strtod
// also accepts "inf" and "nan", so a caller that needs a finite value must check the range itself.
std::optional<double> number(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // strtod needs a terminating zero, which a view into the file does not have.
    const std::string text(word);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    return value;
}

// A count or a column number: a whole number that a long holds. Converting
// any other double to long would be undefined.
std::optional<long> wholeNumber(std::string_view word) {
    const auto value = number(word);
    // The range test comes before the cast and also stops NaN, which fails both comparisons. The
    // cast back then finds fractions: 2.5 becomes 2 and no longer matches.
    if (!value || !(*value >= 0 && *value <= 1e15) || *value != static_cast<double>(static_cast<long>(*value)))
        return std::nullopt;
    return static_cast<long>(*value);
}

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Looks for words that tell of an early stop, in either case: "Time limit reached" matches through
// "limit".
bool mentionsLimit(std::string_view text) {
    const std::string lower = [&] {
        std::string s(text);
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }();
    return lower.find("limit") != std::string::npos || lower.find("stopped") != std::string::npos ||
           lower.find("non-optimal") != std::string::npos || lower.find("interrupt") != std::string::npos;
}

// Model status
// <status line>
// # Primal solution values
// Feasible | None | Infeasible
// Objective <value>
// # Columns <count>
// <name> <value>       (count lines)
// # Rows <count> ... # Dual solution values ... # Basis ...
SolverSolution readHighs(std::string_view text, const std::string& fileName) {
    LineReader in(text, fileName);
    SolverSolution solution;
    solution.format = SolutionFormat::Highs;
    std::string_view line;
    if (!in.next(line) || !startsWith(line, "Model status")) in.fail("not a HiGHS solution file (no \"Model status\")");
    // 12 is the length of "Model status". The status may follow on the same line, with or without
    // a colon, or stand on the next line.
    std::string_view status = trimmed(line.substr(12));
    if (!status.empty() && status.front() == ':') status = trimmed(status.substr(1));
    // When the rest of the line is empty, this moves line on to the next one, which the following
    // statement then takes as the status.
    if (status.empty() && !in.next(line)) in.failAtEnd("the file ends after \"Model status\"");
    if (status.empty()) status = trimmed(line);
    solution.statusText = std::string(status);

    bool primalFeasible = false;
    bool sawPrimal = false;
    while (in.next(line)) {
        if (line == "# Primal solution values") {
            if (!in.next(line)) in.failAtEnd("the file ends after \"# Primal solution values\"");
            // The status text alone does not tell whether values follow: a run stopped by a limit
            // may or may not have found a point. This line decides it.
            primalFeasible = trimmed(line) == "Feasible";
            sawPrimal = true;
            break;
        }
    }
    if (!sawPrimal) in.failAtEnd("the file ends before \"# Primal solution values\"");

    const bool optimal = solution.statusText == "Optimal";
    solution.stoppedByLimit = mentionsLimit(solution.statusText);
    // No feasible point means no column values worth reading, so the rest of the file is left
    // unread and the objective stays unset.
    if (!primalFeasible) {
        solution.status = solution.statusText == "Infeasible" ? SolveStatus::Infeasible : SolveStatus::NoSolution;
        return solution;
    }
    // A feasible point under any status other than exactly "Optimal" counts as feasible, not as
    // proven best.
    solution.status = optimal ? SolveStatus::Optimal : SolveStatus::Feasible;

    // -1 means no count was seen, which keeps a missing section apart from a count of 0.
    long columns = -1;
    while (in.next(line)) {
        if (startsWith(line, "Objective ")) {
            solution.objective = number(trimmed(line.substr(10)));
            if (!solution.objective) in.fail("cannot read the objective value");
        } else if (startsWith(line, "# Columns ")) {
            const auto count = wholeNumber(trimmed(line.substr(10)));
            if (!count) in.fail("cannot read the column count");
            columns = *count;
            // Leaves the reader just before the first column line, where the counted loop starts.
            break;
        }
    }
    if (columns < 0) in.failAtEnd("the file ends before \"# Columns\"");
    for (long k = 0; k < columns; ++k) {
        if (!in.next(line))
            in.failAtEnd("the file ends after " + std::to_string(k) + " of its " + std::to_string(columns) +
                         " columns: it is cut short");
        // A last line without its break may have lost digits: "x 12" could be the start of "x 125"
        // and would still read as a number.
        if (!in.lastHadBreak()) in.fail("the file ends inside column " + std::to_string(k + 1) + ": it is cut short");
        const auto parts = words(line);
        const auto value = parts.size() == 2 ? number(parts[1]) : std::nullopt;
        if (!value) in.fail("expected \"NAME VALUE\" for column " + std::to_string(k + 1));
        // The name is copied, so the solution does not depend on the file's text. A repeated name
        // keeps its last value.
        solution.values[std::string(parts[0])] = *value;
    }
    // # Rows <count>, its lines, the dual values and "# Basis" close the file;
    // a file without them was cut short after its columns.
    bool basis = false;
    while (in.next(line))
        if (line == "# Basis") basis = true;
    if (!basis) in.failAtEnd("the file ends before its \"# Basis\" section: it is cut short");
    return solution;
}

// <status> - objective value <value>
// [**] <index> <name> <value> <reduced cost>
SolverSolution readCbc(std::string_view text, const std::string& fileName) {
    LineReader in(text, fileName);
    SolverSolution solution;
    solution.format = SolutionFormat::Cbc;
    std::string_view line;
    if (!in.next(line)) in.failAtEnd("the file is empty");
    const std::size_t dash = line.find(" - objective value ");
    if (dash == std::string_view::npos) in.fail("not a CBC solution file (no \"- objective value\")");
    solution.statusText = std::string(trimmed(line.substr(0, dash)));
    // 19 is the length of " - objective value ". From "Optimal - objective value 42" the status is
    // "Optimal" and the objective 42.
    solution.objective = number(trimmed(line.substr(dash + 19)));
    if (!solution.objective) in.fail("cannot read the objective value");
    const std::string& status = solution.statusText;
    solution.stoppedByLimit = startsWith(status, "Stopped");
    // Stopped before any integer point, CBC writes the relaxation's values
    // under "(no integer solution - continuous used)": that is no layout.
    const bool integerPoint = status.find("no integer solution") == std::string::npos;
    // "Optimal" is tested first. A stopped run counts as feasible only with an integer point and
    // an objective below 1e49; what remains has no layout.
    if (startsWith(status, "Optimal")) {
        solution.status = SolveStatus::Optimal;
    } else if (solution.stoppedByLimit && integerPoint && *solution.objective < 1e49) {
        solution.status = SolveStatus::Feasible;
    } else {
        // Leaving out the first letter matches both "Infeasible" and "infeasible".
        solution.status = status.find("nfeasible") != std::string::npos ? SolveStatus::Infeasible
                                                                         : SolveStatus::NoSolution;
        // The number on the status line belongs to no layout here, so it must not be passed on as
        // a cost.
        solution.objective.reset();
        return solution;
    }
    while (in.next(line)) {
        // The file states no column count, so a missing final line break is the sign of truncation
        // that can be checked here.
        if (!in.lastHadBreak()) in.fail("the file ends inside a line: it is cut short");
        auto parts = words(line);
        if (parts.empty()) continue;
        // Dropping the optional mark puts the fields in fixed places: "** 3 x 1 0" becomes "3 x 1
        // 0", with the name second and the value third.
        if (parts.front() == "**") parts.erase(parts.begin());
        const auto value = parts.size() == 4 && number(parts[0]) ? number(parts[2]) : std::nullopt;
        // The index and the reduced cost are not kept, but must be numbers for the line to count
        // as well formed.
        if (!value || !number(parts[3])) in.fail("expected \"INDEX NAME VALUE REDUCED-COST\"");
        solution.values[std::string(parts[1])] = *value;
    }
    return solution;
}

// Maps the status words of the printed listing, for both integer and continuous problems. A
// feasible but unproven result is marked as stopped by a limit; an unknown text gives NoSolution.
void setGlpkStatus(SolverSolution& solution, std::string_view status) {
    solution.statusText = std::string(status);
    if (status == "INTEGER OPTIMAL" || status == "OPTIMAL") {
        solution.status = SolveStatus::Optimal;
    } else if (status == "INTEGER NON-OPTIMAL" || status == "FEASIBLE") {
        solution.status = SolveStatus::Feasible;
        // The listing does not name a reason, so a result that is not proven optimal is taken as
        // an early stop.
        solution.stoppedByLimit = true;
    } else if (status == "INTEGER EMPTY" || startsWith(status, "INFEASIBLE")) {
        solution.status = SolveStatus::Infeasible;
    } else {
        solution.status = SolveStatus::NoSolution;
    }
}

// Problem: / Rows: / Columns: N ... / Status: S / Objective: obj = V ...
// then the row table and the column table:
// <No.> <name> [*] <activity> [<lower>] [<upper>] ...   (names over 12
// characters stand alone on their line, the numbers on the next)
// and "End of output".
SolverSolution readGlpkPrint(std::string_view text, const std::string& fileName) {
    LineReader in(text, fileName);
    SolverSolution solution;
    solution.format = SolutionFormat::GlpkPrint;
    std::string_view line;
    long columns = -1;
    bool sawStatus = false;
    // Reads the header up to the objective, which ends the loop; the column count and the status
    // must therefore come before it.
    while (in.next(line)) {
        if (startsWith(line, "Columns:")) {
            const auto parts = words(line);
            // Takes the second word, as the line may go on: "Columns: 45 (45 integer, 45 binary)"
            // gives 45.
            const auto count = parts.size() >= 2 ? wholeNumber(parts[1]) : std::nullopt;
            if (!count) in.fail("cannot read the column count");
            columns = *count;
        } else if (startsWith(line, "Status:")) {
            setGlpkStatus(solution, trimmed(line.substr(7)));
            sawStatus = true;
        } else if (startsWith(line, "Objective:")) {
            const std::size_t equals = line.find('=');
            // The value is the first word after "=", so "obj = 12 (MINimum)" gives 12.
            const auto parts = equals == std::string_view::npos ? std::vector<std::string_view>{}
                                                                : words(line.substr(equals + 1));
            if (!parts.empty()) solution.objective = number(parts[0]);
            if (!solution.objective) in.fail("cannot read the objective value");
            break;
        }
    }
    if (!sawStatus || columns < 0) in.failAtEnd("not a GLPK solution listing (no \"Columns:\" and \"Status:\")");
    // The status and its text are kept, but the objective is dropped because it belongs to no
    // layout.
    if (!solution.hasLayout()) {
        solution.objective.reset();
        return solution;
    }
    bool inColumns = false;
    // Skips the row table, whose lines look like column lines; only the heading tells the two
    // apart.
    while (in.next(line)) {
        if (startsWith(trimmed(line), "No. Column name")) {
            inColumns = true;
            in.next(line);  // the dashes under the heading
            break;
        }
    }
    if (!inColumns) in.failAtEnd("the file ends before the column table: it is cut short");
    for (long k = 0; k < columns; ++k) {
        if (!in.next(line))
            in.failAtEnd("the file ends after " + std::to_string(k) + " of its " + std::to_string(columns) +
                         " columns: it is cut short");
        auto parts = words(line);
        // "7 long_name" followed by "* 1 0 1" becomes one list of six words, the same as if it had
        // stood on one line.
        if (parts.size() == 2) {  // a long name: the numbers follow on the next line
            std::string_view rest;
            if (!in.next(rest)) in.failAtEnd("the file ends inside column " + std::to_string(k + 1));
            const auto more = words(rest);
            parts.insert(parts.end(), more.begin(), more.end());
        }
        // The star stands between name and activity when present; without it the activity is the
        // third word in both cases.
        if (parts.size() >= 3 && parts[2] == "*") parts.erase(parts.begin() + 2);
        const auto index = parts.size() >= 3 ? wholeNumber(parts[0]) : std::nullopt;
        const auto value = index ? number(parts[2]) : std::nullopt;
        // The numbers must run 1, 2, 3 without a gap, so a lost or repeated line is noticed at
        // once.
        if (!value || *index != k + 1)
            in.fail("expected column " + std::to_string(k + 1) + " as \"NO. NAME ACTIVITY ...\"");
        solution.values[std::string(parts[1])] = *value;
    }
    // All columns may have been read from a file that was still cut short, so the closing line is
    // required as well.
    bool ended = false;
    while (in.next(line))
        if (line == "End of output") ended = true;
    if (!ended) in.failAtEnd("the file has no \"End of output\": it is cut short");
    return solution;
}

// c <comment>
// s mip <rows> <columns> <o|f|n|u> <objective>
// i <row> <value>        (one per row)
// j <column> <value>     (one per column)
// e o f
SolverSolution readGlpkRaw(std::string_view text, const std::string& fileName, const ModelColumns& model) {
    LineReader in(text, fileName);
    SolverSolution solution;
    solution.format = SolutionFormat::GlpkRaw;
    std::string_view line;
    long columns = -1;
    while (in.next(line)) {
        // Comment lines may come before the "s" line; the first line that is not a comment must be
        // that line.
        if (startsWith(line, "c ") || line == "c") continue;
        const auto parts = words(line);
        if (parts.size() != 6 || parts[0] != "s") in.fail("not a GLPK raw solution (no \"s\" line)");
        if (parts[1] != "mip") in.fail("a GLPK solution of kind \"" + std::string(parts[1]) + "\", not of a MIP");
        const auto count = wholeNumber(parts[3]);
        if (!count) in.fail("cannot read the column count");
        columns = *count;
        const std::string_view state = parts[4];
        // The letter is spelled out for the user; one other than o, f or n is reported as
        // undefined and leads to NoSolution.
        solution.statusText = state == "o"   ? "optimal"
                              : state == "f" ? "feasible"
                              : state == "n" ? "no feasible solution"
                                             : "undefined";
        solution.status = state == "o"   ? SolveStatus::Optimal
                          : state == "f" ? SolveStatus::Feasible
                          : state == "n" ? SolveStatus::Infeasible
                                         : SolveStatus::NoSolution;
        solution.stoppedByLimit = state == "f";
        solution.objective = number(parts[5]);
        break;
    }
    if (columns < 0) in.failAtEnd("not a GLPK raw solution (no \"s\" line)");
    if (!solution.hasLayout()) {
        solution.objective.reset();
        return solution;
    }
    // The raw format numbers its columns without naming them, so the names come from the candidate
    // model with the same number of columns. If several have that size, the last one is used. The
    // pointer refers into model and copies nothing.
    const std::vector<std::string>* names = nullptr;
    for (const auto& candidate : model.candidates)
        if (static_cast<long>(candidate.size()) == columns) names = &candidate;
    if (!names)
        in.fail("the file has " + std::to_string(columns) +
                " columns, which is no model of this graph: give the graph the model was written for");
    long seen = 0;
    bool ended = false;
    while (in.next(line)) {
        const auto parts = words(line);
        // Tested before the line break check, so the end mark is accepted even as a last line
        // without a break.
        if (parts.size() == 3 && parts[0] == "e" && parts[1] == "o" && parts[2] == "f") {
            ended = true;
            break;
        }
        // Row values are not needed for the layout.
        if (parts.empty() || parts[0] == "i") continue;
        if (!in.lastHadBreak()) in.fail("the file ends inside a line: it is cut short");
        const auto index = parts.size() == 3 && parts[0] == "j" ? wholeNumber(parts[1]) : std::nullopt;
        const auto value = index ? number(parts[2]) : std::nullopt;
        // The range check guards the lookup below: columns count from 1 and names from 0, so "j 3
        // 1" stores 1 under the name at index 2.
        if (!value || *index < 1 || *index > columns) in.fail("expected \"j COLUMN VALUE\"");
        solution.values[(*names)[static_cast<std::size_t>(*index) - 1]] = *value;
        ++seen;
    }
    // Both are needed: the end mark shows that the file is whole, and the count that it holds as
    // many column lines as it announced.
    if (!ended || seen != columns)
        in.failAtEnd("the file ends after " + std::to_string(seen) + " of its " + std::to_string(columns) +
                     " columns: it is cut short");
    return solution;
}

}  // namespace

// These names are also what solutionFormatFromName accepts, so changing one changes the user's
// input too.
const char* formatName(SolutionFormat format) {
    switch (format) {
    case SolutionFormat::Highs: return "highs";
    case SolutionFormat::Cbc: return "cbc";
    case SolutionFormat::GlpkPrint: return "glpk";
    case SolutionFormat::GlpkRaw: return "glpk-raw";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

const char* statusName(SolveStatus status) {
    switch (status) {
    case SolveStatus::Optimal: return "optimal";
    case SolveStatus::Feasible: return "feasible";
    case SolveStatus::Infeasible: return "infeasible";
    case SolveStatus::NoSolution: return "no solution";
    }
    return "?";
}

// Compares against formatName, so the two directions cannot drift apart. A new format must be
// added to this list to be found by name; the match is exact, including case.
std::optional<SolutionFormat> solutionFormatFromName(const std::string& name) {
    for (SolutionFormat format :
         {SolutionFormat::Highs, SolutionFormat::Cbc, SolutionFormat::GlpkPrint, SolutionFormat::GlpkRaw})
        if (name == formatName(format)) return format;
    return std::nullopt;
}

// Judges by the very start of the text, so leading blank lines or spaces prevent a match. CBC
// comes last because its marker stands in the middle of the first line, after a status that
// varies.
std::optional<SolutionFormat> detectSolutionFormat(std::string_view text) {
    if (startsWith(text, "Model status")) return SolutionFormat::Highs;
    if (startsWith(text, "Problem:")) return SolutionFormat::GlpkPrint;
    if (startsWith(text, "c ") || startsWith(text, "s mip ")) return SolutionFormat::GlpkRaw;
    // Without a line break find gives npos, and substr then takes the whole text.
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first.find(" - objective value ") != std::string_view::npos) return SolutionFormat::Cbc;
    return std::nullopt;
}

// The model's columns matter only for the raw GLPK format; the other formats carry the names
// themselves.
SolverSolution readSolution(std::string_view text, SolutionFormat format, const std::string& fileName,
                            const ModelColumns& columns) {
    switch (format) {
    case SolutionFormat::Highs: return readHighs(text, fileName);
    case SolutionFormat::Cbc: return readCbc(text, fileName);
    case SolutionFormat::GlpkPrint: return readGlpkPrint(text, fileName);
    case SolutionFormat::GlpkRaw: return readGlpkRaw(text, fileName, columns);
    }
    throw SolutionError(fileName + ": unknown solution format");
}

SolverSolution readSolutionFile(const std::string& path, std::optional<SolutionFormat> format,
                                const ModelColumns& columns) {
    // Binary mode keeps the bytes as they are; LineReader deals with CRLF itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw SolutionError(path + ": cannot open: " + std::strerror(errno));
    std::ostringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    // A format given by the caller is not checked against the text here; a wrong one shows up as
    // an error from its reader.
    if (!format) format = detectSolutionFormat(text);
    if (!format)
        throw SolutionError(path +
                            ": not a solution file of HiGHS, CBC or GLPK (give --solution-format to name it)");
    // The readers work on views into this local text, but the names and status text they return
    // are copies, so the result outlives it.
    return readSolution(text, *format, path, columns);
}

}  // namespace gridlp::cli
