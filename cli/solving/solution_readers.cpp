/*
 * Turns the solution file of HiGHS, CBC or GLPK (its listing or its raw format) into a
 * SolverSolution. The format is given or detected from the first bytes; readFrom then picks one
 * reader, which pulls lines from a LineReader and passes each column value to record(), where
 * names and values are checked against the model. Each reader settles the status first and returns
 * early, without values, when there is no layout. Malformed or truncated input ends in a
 * SolutionError, so a caller never receives half a solution.
 */
#include "solving/solution_readers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/signals.h"
#include "gridlp/gridlp.h"

namespace gridlp::cli {

namespace {

// The lines of a file with their numbers, for error messages: from text in
// memory, or streamed from a file one line at a time (the line before the
// current one stays valid, for the readers that join two). Every column
// value goes through record(), which checks it against the model.
class LineReader {
public:
    // Text, file name and model are kept by reference, not copied, so they must outlive the
    // reader.
    LineReader(std::string_view text, const std::string& fileName, const ModelColumns& model)
        : text_(text), fileName_(fileName), model_(model) {}
    // head holds the bytes already taken from file to detect the format; they are handed out again
    // before the file is read further.
    LineReader(std::FILE* file, std::string head, const std::string& fileName, const ModelColumns& model)
        : fileName_(fileName), model_(model), file_(file), head_(std::move(head)) {}

    // A final line break does not start another line: "a\nb" and "a\nb\n" both give two lines, and
    // only lastHadBreak() tells them apart. A carriage return before the break is dropped, so
    // files with Windows line ends read the same.
    bool next(std::string_view& line) {
        if (file_) return nextFromFile(line);
        if (at_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', at_);
        lastHadBreak_ = end != std::string_view::npos;
        line = text_.substr(at_, (lastHadBreak_ ? end : text_.size()) - at_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = lastHadBreak_ ? end + 1 : text_.size();
        ++number_;
        return true;
    }
    // Whether the line last read was ended by a line break.
    bool lastHadBreak() const { return lastHadBreak_; }

    [[noreturn]] void fail(const std::string& message) const {
        throw SolutionError(fileName_ + ":" + std::to_string(number_) + ": " + message);
    }
    [[noreturn]] void failAtEnd(const std::string& message) const {
        throw SolutionError(fileName_ + ": " + message);
    }

    // The value of a column, as the file gives it on the current line.
    void record(SolverSolution& solution, std::string_view name, double value) const;

private:
    // The cast keeps a byte 0xFF from the head at 255, so that it cannot be mistaken for EOF,
    // which is negative.
    int nextByte() {
        if (headAt_ < head_.size()) return static_cast<unsigned char>(head_[headAt_++]);
        return getc_unlocked(file_);
    }

    bool nextFromFile(std::string_view& line) {
        // The two buffers take turns, so a view from one call stays valid through the next call
        // and is overwritten by the one after. readGlpkPrint relies on this when a column spans
        // two lines.
        std::string& buffer = buffers_[flip_ ^= 1];
        buffer.clear();
        int byte = EOF;
        bool any = false;
        // Counted before reading so that fail() names the line being read; taken back below when
        // there turns out to be no line.
        ++number_;
        while ((byte = nextByte()) != EOF) {
            any = true;
            if (byte == '\n') break;
            // Bounds the memory that a file without line breaks can take.
            if (buffer.size() >= kLongestSolutionLine)
                fail("a line longer than " + std::to_string(kLongestSolutionLine) +
                     " bytes: this is no solution file of HiGHS, CBC or GLPK");
            buffer.push_back(static_cast<char>(byte));
        }
        if (!any) {
            --number_;
            // getc reports a read error as EOF too; without this test a failing disk would look
            // like the normal end of the file.
            if (std::ferror(file_)) failAtEnd(std::string("cannot read: ") + std::strerror(errno));
            return false;
        }
        // Polled once in 4096 lines, so a signal can stop the reading of a huge file at little
        // cost per line.
        if (number_ % 4096 == 0 && cancelRequested()) failAtEnd(std::string("reading interrupted by ") + interruptingSignalName());
        lastHadBreak_ = byte == '\n';
        line = buffer;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }

    std::string_view text_;
    const std::string& fileName_;
    const ModelColumns& model_;
    std::size_t at_ = 0;
    long long number_ = 0;
    bool lastHadBreak_ = true;
    std::FILE* file_ = nullptr;
    std::string head_;
    std::size_t headAt_ = 0;
    std::string buffers_[2];
    int flip_ = 0;
};

// A name as it can be shown on a line of its own: bytes that are no
// printable ASCII (a NUL among them) as \xHH.
std::string shown(std::string_view name) {
    // The result goes into error messages, where raw control bytes from a damaged file could break
    // the line or disturb the terminal.
    std::string text;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7f) {
            text.push_back(ch);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}

// Seventeen significant digits tell any two different doubles apart, so two values reported as
// conflicting never print alike.
std::string valueText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// <index> ::= "0" | <nonzero digit> <digit>*, below limit. Consumes it.
bool takeIndex(std::string_view& text, long long limit, long long& value) {
    // With limit 16, "12_3" gives 12 and leaves "_3"; "16" fails at its second digit. On failure
    // text is left as it was, but value may hold a partial number.
    std::size_t length = 0;
    value = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        value = value * 10 + (text[length] - '0');
        ++length;
        if (value >= limit) return false;  // also keeps the sum far from overflow
    }
    // Leading zeros are refused so that each column has a single spelling; "x_01_0_0" would
    // otherwise pass as a second name for x_1_0_0.
    if (length == 0 || (length > 1 && text[0] == '0')) return false;
    text.remove_prefix(length);
    return true;
}

bool takeUnderscore(std::string_view& text) {
    if (text.empty() || text.front() != '_') return false;
    text.remove_prefix(1);
    return true;
}

enum class ColumnKind { Unknown, Placement, DummyPlacement, Distance };

// x_V_R_C (V below side^2: the dummy nodes of a filled grid count, whose
// columns are continuous) or d_I_J (I < J below n), exactly as the library
// names them.
ColumnKind columnKind(std::string_view name, int nodeCount) {
    // With 5 nodes and a side of 3, x_4_0_2 is a placement, x_7_0_2 a dummy placement and x_9_0_2
    // unknown; d_1_4 is a distance, while d_4_1 and d_1_5 are unknown. The name must be used up to
    // its last character.
    const long long side = gridlp_grid_side(nodeCount);
    long long a = 0, b = 0, c = 0;
    if (name.substr(0, 2) == "x_") {
        name.remove_prefix(2);
        if (takeIndex(name, side * side, a) && takeUnderscore(name) && takeIndex(name, side, b) &&
            takeUnderscore(name) && takeIndex(name, side, c) && name.empty())
            return a < nodeCount ? ColumnKind::Placement : ColumnKind::DummyPlacement;
    } else if (name.substr(0, 2) == "d_") {
        name.remove_prefix(2);
        if (takeIndex(name, nodeCount, a) && takeUnderscore(name) && takeIndex(name, nodeCount, b) && name.empty() &&
            a < b)
            return ColumnKind::Distance;
    }
    return ColumnKind::Unknown;
}

void LineReader::record(SolverSolution& solution, std::string_view name, double value) const {
    // A negative nodeCount means that the graph is not known: any name and value is then accepted,
    // and only the check for repeated columns remains.
    if (model_.nodeCount >= 0) {
        const ColumnKind kind = columnKind(name, model_.nodeCount);
        const int side = gridlp_grid_side(model_.nodeCount);
        if (kind == ColumnKind::Unknown)
            fail("\"" + shown(name) + "\" is no column of the model of this graph (" +
                 std::to_string(model_.nodeCount) + " nodes on a " + std::to_string(side) + " x " +
                 std::to_string(side) + " grid)");
        // Written as a negated test so that NaN, for which every comparison is false, is refused
        // too. Dummy placements and distances are not held to 0 or 1.
        if (kind == ColumnKind::Placement &&
            !(std::fabs(value) <= kBinaryTolerance || std::fabs(value - 1.0) <= kBinaryTolerance))
            fail("the placement column " + std::string(name) + " has the value " + valueText(value) +
                 ", expected 0 or 1");
    }
    // try_emplace keeps the first value. The same column with an equal value is let through, a
    // different one is an error.
    const auto [place, fresh] = solution.values.try_emplace(std::string(name), value);
    if (!fresh && place->second != value)
        fail("the column " + shown(name) + " is given again with the value " + valueText(value) +
             ", after the value " + valueText(place->second));
}

// The words are views into line and last only as long as its buffer. Runs of blanks and tabs
// separate words, and blanks at either end give no empty word.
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

std::optional<double> number(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The whole word must be used up, so "12abc" is refused, as is "1e999", which overflows.
    // strtod does accept "inf" and "nan"; callers that cannot take those must test for them.
    if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    return value;
}

// A count or a column number: a whole number that a long holds. Converting
// any other double to long would be undefined.
std::optional<long> wholeNumber(std::string_view word) {
    // The range is tested before the cast, and in a form that refuses NaN. Up to 1e15 a double
    // holds every whole number exactly, so "3" and "1e3" pass while "2.5" does not.
    const auto value = number(word);
    if (!value || !(*value >= 0 && *value <= 1e15) || *value != static_cast<double>(static_cast<long>(*value)))
        return std::nullopt;
    return static_cast<long>(*value);
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Matches whatever the case: "Time limit reached" counts. The cast to unsigned char matters
// because tolower is undefined for negative characters.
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
SolverSolution readHighs(LineReader& in) {
    SolverSolution solution;
    solution.format = SolutionFormat::Highs;
    std::string_view line;
    if (!in.next(line) || !startsWith(line, "Model status")) in.fail("not a HiGHS solution file (no \"Model status\")");
    // The status may stand on the same line, with or without a colon, or on the next one; both
    // "Model status: Optimal" and "Model status" followed by "Optimal" give "Optimal".
    std::string_view status = trimmed(line.substr(12));
    if (!status.empty() && status.front() == ':') status = trimmed(status.substr(1));
    if (status.empty() && !in.next(line)) in.failAtEnd("the file ends after \"Model status\"");
    if (status.empty()) status = trimmed(line);
    solution.statusText = std::string(status);

    bool primalFeasible = false;
    bool sawPrimal = false;
    while (in.next(line)) {
        if (line == "# Primal solution values") {
            if (!in.next(line)) in.failAtEnd("the file ends after \"# Primal solution values\"");
            primalFeasible = trimmed(line) == "Feasible";
            sawPrimal = true;
            break;
        }
    }
    if (!sawPrimal) in.failAtEnd("the file ends before \"# Primal solution values\"");

    const bool optimal = solution.statusText == "Optimal";
    solution.stoppedByLimit = mentionsLimit(solution.statusText);
    // Without a feasible primal point there are no usable columns, so nothing further is read.
    // Only the exact word "Infeasible" counts as proof; other outcomes become NoSolution.
    if (!primalFeasible) {
        solution.status = solution.statusText == "Infeasible" ? SolveStatus::Infeasible : SolveStatus::NoSolution;
        return solution;
    }
    // A feasible point with any status other than "Optimal" still counts as a layout, just not a
    // proved one.
    solution.status = optimal ? SolveStatus::Optimal : SolveStatus::Feasible;

    // -1 tells a missing "# Columns" line from a count of 0. An objective is optional here, but
    // one that is present must be readable.
    long columns = -1;
    while (in.next(line)) {
        if (startsWith(line, "Objective ")) {
            solution.objective = number(trimmed(line.substr(10)));
            if (!solution.objective) in.fail("cannot read the objective value");
        } else if (startsWith(line, "# Columns ")) {
            const auto count = wholeNumber(trimmed(line.substr(10)));
            if (!count) in.fail("cannot read the column count");
            columns = *count;
            break;
        }
    }
    if (columns < 0) in.failAtEnd("the file ends before \"# Columns\"");
    for (long k = 0; k < columns; ++k) {
        if (!in.next(line))
            in.failAtEnd("the file ends after " + std::to_string(k) + " of its " + std::to_string(columns) +
                         " columns: it is cut short");
        // A last line without its break may have lost digits: "d_0_1 12" cut after the 1 would
        // read as a valid 1.
        if (!in.lastHadBreak()) in.fail("the file ends inside column " + std::to_string(k + 1) + ": it is cut short");
        const auto parts = words(line);
        const auto value = parts.size() == 2 ? number(parts[1]) : std::nullopt;
        if (!value) in.fail("expected \"NAME VALUE\" for column " + std::to_string(k + 1));
        in.record(solution, parts[0], *value);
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
SolverSolution readCbc(LineReader& in) {
    SolverSolution solution;
    solution.format = SolutionFormat::Cbc;
    std::string_view line;
    if (!in.next(line)) in.failAtEnd("the file is empty");
    // The text searched for is 19 characters long, which is the offset of the value below.
    // "Stopped on time - objective value 12" gives the status "Stopped on time" and the objective
    // 12.
    const std::size_t dash = line.find(" - objective value ");
    if (dash == std::string_view::npos) in.fail("not a CBC solution file (no \"- objective value\")");
    solution.statusText = std::string(trimmed(line.substr(0, dash)));
    solution.objective = number(trimmed(line.substr(dash + 19)));
    if (!solution.objective) in.fail("cannot read the objective value");
    const std::string& status = solution.statusText;
    solution.stoppedByLimit = startsWith(status, "Stopped");
    // Stopped before any integer point, CBC writes the relaxation's values
    // under "(no integer solution - continuous used)": that is no layout.
    const bool integerPoint = status.find("no integer solution") == std::string::npos;
    if (startsWith(status, "Optimal")) {
        // Tested in this order: "Optimal" at the start wins, and a stopped run gives a layout only
        // with an integer point and an objective below 1e49.
        solution.status = SolveStatus::Optimal;
    } else if (solution.stoppedByLimit && integerPoint && *solution.objective < 1e49) {
        solution.status = SolveStatus::Feasible;
    } else {
        // Leaving out the first letter matches both "Infeasible" and "infeasible".
        solution.status = status.find("nfeasible") != std::string::npos ? SolveStatus::Infeasible
                                                                         : SolveStatus::NoSolution;
        // The number on the status line belongs to no layout, so it must not reach the caller as
        // an objective.
        solution.objective.reset();
        return solution;
    }
    while (in.next(line)) {
        if (!in.lastHadBreak()) in.fail("the file ends inside a line: it is cut short");
        auto parts = words(line);
        if (parts.empty()) continue;
        // Dropping the optional mark puts the index first again, so the four words have fixed
        // places: "** 7 x_0_0_0 1 0" becomes "7 x_0_0_0 1 0".
        if (parts.front() == "**") parts.erase(parts.begin());
        const auto value = parts.size() == 4 && number(parts[0]) ? number(parts[2]) : std::nullopt;
        // The index and the reduced cost are not kept, but they must be numbers, which catches a
        // line whose fields are shifted or damaged.
        if (!value || !number(parts[3])) in.fail("expected \"INDEX NAME VALUE REDUCED-COST\"");
        in.record(solution, parts[1], *value);
    }
    return solution;
}

// A feasible but unproved result is always marked as stopped by a limit, since these words give no
// reason. "INFEASIBLE" is compared as a prefix because more words may follow it; an unlisted
// status becomes NoSolution.
void setGlpkStatus(SolverSolution& solution, std::string_view status) {
    solution.statusText = std::string(status);
    if (status == "INTEGER OPTIMAL" || status == "OPTIMAL") {
        solution.status = SolveStatus::Optimal;
    } else if (status == "INTEGER NON-OPTIMAL" || status == "FEASIBLE") {
        solution.status = SolveStatus::Feasible;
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
SolverSolution readGlpkPrint(LineReader& in) {
    SolverSolution solution;
    solution.format = SolutionFormat::GlpkPrint;
    std::string_view line;
    long columns = -1;
    bool sawStatus = false;
    while (in.next(line)) {
        if (startsWith(line, "Columns:")) {
            const auto parts = words(line);
            const auto count = parts.size() >= 2 ? wholeNumber(parts[1]) : std::nullopt;
            if (!count) in.fail("cannot read the column count");
            columns = *count;
        } else if (startsWith(line, "Status:")) {
            setGlpkStatus(solution, trimmed(line.substr(7)));
            sawStatus = true;
        } else if (startsWith(line, "Objective:")) {
            // Takes the first word after the sign, so "obj = 12 (MINimum)" gives 12. This line
            // ends the header, so the column count and the status must come before it.
            const std::size_t equals = line.find('=');
            const auto parts = equals == std::string_view::npos ? std::vector<std::string_view>{}
                                                                : words(line.substr(equals + 1));
            if (!parts.empty()) solution.objective = number(parts[0]);
            if (!solution.objective) in.fail("cannot read the objective value");
            break;
        }
    }
    // Checked after the loop because a file of another kind simply runs through it to the end.
    if (!sawStatus || columns < 0) in.failAtEnd("not a GLPK solution listing (no \"Columns:\" and \"Status:\")");
    if (!solution.hasLayout()) {
        solution.objective.reset();
        return solution;
    }
    bool inColumns = false;
    while (in.next(line)) {
        // The row table comes first and is skipped line by line until this heading, since only
        // columns carry the layout.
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
        // The words of the first line stay valid after the second is read because LineReader
        // alternates two buffers. "1 NAME" and "* 1 0 1" join to "1 NAME * 1 0 1".
        if (parts.size() == 2) {  // a long name: the numbers follow on the next line
            std::string_view rest;
            if (!in.next(rest)) in.failAtEnd("the file ends inside column " + std::to_string(k + 1));
            const auto more = words(rest);
            parts.insert(parts.end(), more.begin(), more.end());
        }
        // Without the star the activity is always the third word, whether or not the column is
        // marked.
        if (parts.size() >= 3 && parts[2] == "*") parts.erase(parts.begin() + 2);
        const auto index = parts.size() >= 3 ? wholeNumber(parts[0]) : std::nullopt;
        const auto value = index ? number(parts[2]) : std::nullopt;
        // The printed number must follow the count, so a skipped or repeated entry is noticed at
        // once instead of shifting the columns after it.
        if (!value || *index != k + 1)
            in.fail("expected column " + std::to_string(k + 1) + " as \"NO. NAME ACTIVITY ...\"");
        in.record(solution, parts[1], *value);
    }
    // Reads on to the end of the file, because a listing can hold all its columns and still lack
    // its closing line.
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
SolverSolution readGlpkRaw(LineReader& in, const ModelColumns& model) {
    SolverSolution solution;
    solution.format = SolutionFormat::GlpkRaw;
    std::string_view line;
    long columns = -1;
    while (in.next(line)) {
        // Comments may come before the "s" line; the first line that is no comment must be that
        // line, with exactly six words.
        if (startsWith(line, "c ") || line == "c") continue;
        const auto parts = words(line);
        if (parts.size() != 6 || parts[0] != "s") in.fail("not a GLPK raw solution (no \"s\" line)");
        if (parts[1] != "mip") in.fail("a GLPK solution of kind \"" + std::string(parts[1]) + "\", not of a MIP");
        const auto count = wholeNumber(parts[3]);
        if (!count) in.fail("cannot read the column count");
        columns = *count;
        const std::string_view state = parts[4];
        solution.statusText = state == "o"   ? "optimal"
                              : state == "f" ? "feasible"
                              : state == "n" ? "no feasible solution"
                                             : "undefined";
        solution.status = state == "o"   ? SolveStatus::Optimal
                          : state == "f" ? SolveStatus::Feasible
                          : state == "n" ? SolveStatus::Infeasible
                                         : SolveStatus::NoSolution;
        // The format gives no reason for stopping, so a feasible but unproved result is put down
        // to a limit, as in setGlpkStatus.
        solution.stoppedByLimit = state == "f";
        solution.objective = number(parts[5]);
        break;
    }
    if (columns < 0) in.failAtEnd("not a GLPK raw solution (no \"s\" line)");
    if (!solution.hasLayout()) {
        solution.objective.reset();
        return solution;
    }
    // This format numbers its columns and never names them, so the names come from the model,
    // asked for by column count. No names means that the count fits no model of this graph, or
    // that no lookup was supplied.
    const std::optional<std::vector<std::string>> names =
        model.namesFor ? model.namesFor(columns) : std::nullopt;
    if (!names)
        in.fail("the file has " + std::to_string(columns) +
                " columns, which is no model of this graph: give the graph the model was written for");
    long seen = 0;
    bool ended = false;
    while (in.next(line)) {
        const auto parts = words(line);
        // Tested before the check for a final line break, so the end mark is accepted even as an
        // unfinished last line.
        if (parts.size() == 3 && parts[0] == "e" && parts[1] == "o" && parts[2] == "f") {
            ended = true;
            break;
        }
        if (parts.empty() || parts[0] == "i") continue;
        if (!in.lastHadBreak()) in.fail("the file ends inside a line: it is cut short");
        const auto index = parts.size() == 3 && parts[0] == "j" ? wholeNumber(parts[1]) : std::nullopt;
        const auto value = index ? number(parts[2]) : std::nullopt;
        if (!value || *index < 1 || *index > columns) in.fail("expected \"j COLUMN VALUE\"");
        // Columns count from 1 in the file and from 0 in the vector; the range check above keeps
        // the index inside it.
        in.record(solution, (*names)[static_cast<std::size_t>(*index) - 1], *value);
        ++seen;
    }
    // Both are needed: the end mark shows that the file was finished, and the count that it held a
    // line for each column.
    if (!ended || seen != columns)
        in.failAtEnd("the file ends after " + std::to_string(seen) + " of its " + std::to_string(columns) +
                     " columns: it is cut short");
    return solution;
}

}  // namespace

const char* formatName(SolutionFormat format) {
    switch (format) {
    case SolutionFormat::Highs: return "highs";
    case SolutionFormat::Cbc: return "cbc";
    case SolutionFormat::GlpkPrint: return "glpk";
    case SolutionFormat::GlpkRaw: return "glpk-raw";
    }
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

// Goes through formatName, so the names a user may type and the names printed cannot drift apart.
// Only an exact match counts, case included.
std::optional<SolutionFormat> solutionFormatFromName(const std::string& name) {
    for (SolutionFormat format :
         {SolutionFormat::Highs, SolutionFormat::Cbc, SolutionFormat::GlpkPrint, SolutionFormat::GlpkRaw})
        if (name == formatName(format)) return format;
    return std::nullopt;
}

std::optional<SolutionFormat> detectSolutionFormat(std::string_view text) {
    if (startsWith(text, "Model status")) return SolutionFormat::Highs;
    if (startsWith(text, "Problem:")) return SolutionFormat::GlpkPrint;
    if (startsWith(text, "c ") || startsWith(text, "s mip ")) return SolutionFormat::GlpkRaw;
    // CBC's first line opens with a status that varies, so the phrase is looked for anywhere in
    // that line, but not beyond it, where another format might hold the same words.
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first.find(" - objective value ") != std::string_view::npos) return SolutionFormat::Cbc;
    return std::nullopt;
}

namespace {

SolverSolution readFrom(LineReader& in, SolutionFormat format, const ModelColumns& columns) {
    switch (format) {
    case SolutionFormat::Highs: return readHighs(in);
    case SolutionFormat::Cbc: return readCbc(in);
    case SolutionFormat::GlpkPrint: return readGlpkPrint(in);
    case SolutionFormat::GlpkRaw: return readGlpkRaw(in, columns);
    }
    // Reached only with a value outside the enum; failAtEnd never returns, so no result is needed
    // here.
    in.failAtEnd("unknown solution format");
}

}  // namespace

SolverSolution readSolution(std::string_view text, SolutionFormat format, const std::string& fileName,
                            const ModelColumns& columns) {
    // The reader lives only for this call and the solution owns its strings, so the text may be
    // released afterwards.
    LineReader in(text, fileName, columns);
    return readFrom(in, format, columns);
}

SolverSolution readSolutionFile(const std::string& path, std::optional<SolutionFormat> format,
                                const ModelColumns& columns) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) throw SolutionError(path + ": cannot open: " + std::strerror(errno));
    // Closes the file on every way out, including the exceptions the readers throw.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    // The head tells the format; the rest streams.
    std::string head(4096, '\0');
    // Cut to the bytes actually read, so a file shorter than 4096 bytes leaves no NUL padding to
    // be parsed as content.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    if (std::ferror(file)) throw SolutionError(path + ": cannot read: " + std::strerror(errno));
    // A format given by the caller wins and skips detection; a file that is not of that format is
    // then refused by its reader.
    if (!format) format = detectSolutionFormat(head);
    if (!format)
        throw SolutionError(path +
                            ": not a solution file of HiGHS, CBC or GLPK (give --solution-format to name it)");
    // head is moved into the reader, so detection has to be finished before this point.
    LineReader in(file, std::move(head), path, columns);
    return readFrom(in, *format, columns);
}

}  // namespace gridlp::cli
