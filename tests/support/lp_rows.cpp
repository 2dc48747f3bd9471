/*
 * Reads rows, objectives and whole model texts back into data and evaluates rows at a given
 * layout. The term and row parsers move one Cursor along the text, and each reader leaves it just
 * past what it took. placementValues turns a layout into a function from variable name to value,
 * which leftHandSide and rowHolds apply to the parsed terms. splitModel cuts a text into lines by
 * section without parsing them; the lines can then go to parseTerms or parseRow.
 */
#include "support/lp_rows.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace gridlp::testing {

namespace {

// A reading position in text it does not own, so the caller's characters must outlive it. At the
// end, peek gives a NUL character, which lets the readers compare the next character without a
// bounds check of their own.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    void skipBlanks() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }
    bool done() const { return at >= text.size(); }
    char peek() const { return done() ? '\0' : text[at]; }
};

// The casts to unsigned char matter here and in the other character tests: passing a negative char
// to these functions is undefined.
bool isNameStart(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_'; }
bool isNameChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// <number> ::= digits [. digits] [e|E [+|-] digits] | "Infinity"
std::optional<double> readNumber(Cursor& in) {
    // Reads no sign; callers take it first, because blanks may stand between sign and number.
    if (in.text.substr(in.at, 8) == "Infinity") {
        in.at += 8;
        return INFINITY;
    }
    const std::size_t start = in.at;
    while (!in.done() && std::isdigit(static_cast<unsigned char>(in.peek()))) ++in.at;
    if (in.peek() == '.') {
        ++in.at;
        while (!in.done() && std::isdigit(static_cast<unsigned char>(in.peek()))) ++in.at;
    }
    if (in.at == start) return std::nullopt;
    // The exponent is taken only if a digit follows. In "2e3 x" the number is 2000, while in
    // "2e_1" it is 2 and the cursor stays on the e, which then starts the name e_1.
    if ((in.peek() == 'e' || in.peek() == 'E') && in.at + 1 < in.text.size()) {
        std::size_t look = in.at + 1;
        if (in.text[look] == '+' || in.text[look] == '-') ++look;
        if (look < in.text.size() && std::isdigit(static_cast<unsigned char>(in.text[look]))) {
            in.at = look;
            while (!in.done() && std::isdigit(static_cast<unsigned char>(in.peek()))) ++in.at;
        }
    }
    // strtod needs a terminated string, which a view does not promise, so the digits are copied.
    return std::strtod(std::string(in.text.substr(start, in.at - start)).c_str(), nullptr);
}

bool atRelation(const Cursor& in) {
    const char ch = in.peek();
    return ch == '<' || ch == '>' || ch == '=';
}

// <term> ::= [+|-] [blanks] [<number>] [blanks] <name>
bool readTerm(Cursor& in, bool first, std::vector<std::pair<std::string, double>>& terms,
              std::string* error) {
    double sign = 1.0;
    if (in.peek() == '+' || in.peek() == '-') {
        sign = in.peek() == '-' ? -1.0 : 1.0;
        ++in.at;
        // Lets "- 3 x" read like "-3 x". A missing sign is accepted for the first term of a line
        // and refused for later ones.
        in.skipBlanks();
    } else if (!first) {
        if (error) *error = "term without sign at column " + std::to_string(in.at + 1);
        return false;
    }
    double coefficient = 1.0;
    // "Infinity" also looks like the start of a name, so it is tested for separately and read as a
    // coefficient.
    if (!isNameStart(in.peek()) || in.text.substr(in.at, 8) == "Infinity") {
        const auto number = readNumber(in);
        if (!number) {
            if (error) *error = "expected a coefficient or a name at column " + std::to_string(in.at + 1);
            return false;
        }
        coefficient = *number;
        in.skipBlanks();
    }
    if (!isNameStart(in.peek())) {
        if (error) *error = "expected a variable name at column " + std::to_string(in.at + 1);
        return false;
    }
    const std::size_t start = in.at;
    while (!in.done() && isNameChar(in.peek())) ++in.at;
    // Repeated names are kept as separate terms: "- 2 x_0_1_1" adds the pair x_0_1_1 and -2,
    // whatever came before.
    terms.emplace_back(std::string(in.text.substr(start, in.at - start)), sign * coefficient);
    return true;
}

}  // namespace

std::map<std::string, double> LpRow::coefficients() const {
    std::map<std::string, double> sums;
    // A new name starts at 0, so "x + x" gives 2. A variable whose terms cancel stays in the map
    // with 0.
    for (const auto& [name, value] : terms) sums[name] += value;
    return sums;
}

std::optional<std::vector<std::pair<std::string, double>>> parseTerms(std::string_view text,
                                                                      std::string* error) {
    Cursor in{text};
    std::vector<std::pair<std::string, double>> terms;
    in.skipBlanks();
    // Blank text skips the loop and gives an empty list, not a failure. Each successful readTerm
    // consumes at least a name, so the loop ends.
    while (!in.done()) {
        if (!readTerm(in, terms.empty(), terms, error)) return std::nullopt;
        in.skipBlanks();
    }
    return terms;
}

std::optional<LpRow> parseRow(std::string_view text, std::string* error) {
    Cursor in{text};
    LpRow row;
    in.skipBlanks();
    // A row may start with its relation: "<= 3" parses with no terms and a left-hand side of 0.
    while (!in.done() && !atRelation(in)) {
        if (!readTerm(in, row.terms.empty(), row.terms, error)) return std::nullopt;
        in.skipBlanks();
    }
    if (in.done()) {
        if (error) *error = "row without relation";
        return std::nullopt;
    }
    const char first = in.peek();
    ++in.at;
    // Brings the spellings to one form: "<" and "=<" both become "<=", and ">" and "=>" both
    // become ">=".
    if (in.peek() == '=' || (first == '=' && (in.peek() == '<' || in.peek() == '>'))) {
        const char second = in.peek();
        ++in.at;
        row.relation = first == '=' ? std::string(1, second) + "=" : std::string(1, first) + "=";
    } else {
        row.relation = first == '=' ? "=" : std::string(1, first) + "=";
    }
    in.skipBlanks();
    double sign = 1.0;
    if (in.peek() == '-' || in.peek() == '+') {
        sign = in.peek() == '-' ? -1.0 : 1.0;
        ++in.at;
        in.skipBlanks();
    }
    const auto rhs = readNumber(in);
    if (!rhs) {
        if (error) *error = "expected a right-hand side at column " + std::to_string(in.at + 1);
        return std::nullopt;
    }
    row.rhs = sign * *rhs;
    in.skipBlanks();
    // Trailing text is an error, so "x <= 3 y" is refused and not read as "x <= 3".
    if (!in.done()) {
        if (error) *error = "text after the right-hand side at column " + std::to_string(in.at + 1);
        return std::nullopt;
    }
    return row;
}

double leftHandSide(const LpRow& row, const Valuation& value) {
    double sum = 0.0;
    // Asks for a value once per term, so an unknown name that occurs twice is reported twice.
    for (const auto& [name, coefficient] : row.terms) sum += coefficient * value(name);
    return sum;
}

bool rowHolds(const LpRow& row, const Valuation& value, double tolerance) {
    const double lhs = leftHandSide(row, value);
    if (row.relation == "<=") return lhs <= row.rhs + tolerance;
    if (row.relation == ">=") return lhs >= row.rhs - tolerance;
    // Reached by any relation other than the two inequalities; the tolerance then applies on both
    // sides.
    return std::fabs(lhs - row.rhs) <= tolerance;
}

Valuation placementValues(const Placement& placement, std::vector<std::string>* unknown) {
    // The function holds its own copy of the layout but a bare pointer to unknown, so that vector
    // must outlive it.
    return [placement, unknown](const std::string& name) -> double {
        int a = -1, b = -1, c = -1;
        char tail = 0;
        const int nodes = static_cast<int>(placement.cell.size());
        // The trailing %c catches leftovers: "x_1_2_3z" fills four fields, not three, and is not
        // taken as a placement variable.
        if (std::sscanf(name.c_str(), "x_%d_%d_%d%c", &a, &b, &c, &tail) == 3) {
            if (a < 0 || a >= nodes) {
                if (unknown) unknown->push_back(name);
                return 0.0;
            }
            // A row or column off the grid is not reported; it gives 0 because no such cell
            // matches.
            return placement.cell[static_cast<std::size_t>(a)] == std::make_pair(b, c) ? 1.0 : 0.0;
        }
        if (std::sscanf(name.c_str(), "d_%d_%d%c", &a, &b, &tail) == 2 && a >= 0 && b >= 0 && a < nodes &&
            b < nodes) {
            // Nodes on cells (0, 1) and (2, 0) give 2 + 1 = 3.
            const auto [ra, ca] = placement.cell[static_cast<std::size_t>(a)];
            const auto [rb, cb] = placement.cell[static_cast<std::size_t>(b)];
            return std::abs(ra - rb) + std::abs(ca - cb);
        }
        // Distance names with a node outside the layout also end up here.
        if (unknown) unknown->push_back(name);
        return 0.0;
    };
}

std::optional<LpModel> splitModel(std::string_view text, std::string* error) {
    LpModel model;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Insisting on a final line break exposes a text that was cut off inside its last line.
        if (end == std::string_view::npos) {
            if (error) *error = "last line has no line break";
            return std::nullopt;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::size_t k = 0;
    // The whole line must equal the keyword, without blanks around it. The line number in the
    // message counts from 1.
    auto expect = [&](const char* keyword) {
        if (k < lines.size() && lines[k] == keyword) {
            ++k;
            return true;
        }
        if (error) *error = std::string("expected ") + keyword + " at line " + std::to_string(k + 1);
        return false;
    };
    // Stops at the keyword without consuming it, or at the end of the text. If a keyword is
    // missing, the rest of the lines land in this section and the expect that follows reports it.
    auto until = [&](const char* keyword, std::vector<std::string>& into) {
        while (k < lines.size() && lines[k] != keyword) into.push_back(lines[k++]);
    };
    if (!expect("Minimize")) return std::nullopt;
    if (k >= lines.size()) return std::nullopt;
    model.objective = lines[k++];
    if (!expect("Subject To")) return std::nullopt;
    until("Bounds", model.rows);
    if (!expect("Bounds")) return std::nullopt;
    until("Integers", model.bounds);
    if (!expect("Integers")) return std::nullopt;
    until("Binaries", model.integers);
    if (!expect("Binaries")) return std::nullopt;
    until("End", model.binaries);
    if (!expect("End")) return std::nullopt;
    // Even an empty line after End is refused.
    if (k != lines.size()) {
        if (error) *error = "text after End";
        return std::nullopt;
    }
    return model;
}

}  // namespace gridlp::testing
