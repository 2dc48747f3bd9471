/*
 * Turns the model text into the portable dialect one line at a time. The section reached so far
 * picks the treatment: the line after "Minimize" goes to writeObjective, the lines between
 * "Subject To" and "Bounds" go to writeRow, and the others pass unchanged. Both rewriters let
 * readTerms sum the coefficients through a RowScanner, then build the output from pieces that
 * appendPiece wraps, until endRow closes the row. What cannot be read or stated ends in a
 * DialectError. The section and the row count carry over between calls, so lines must arrive in
 * file order.
 */
#include "lpwriter/portable_dialect.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gridlp {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }
bool isNameStart(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'; }
bool isNameChar(char ch) { return isNameStart(ch) || isDigit(ch); }

// One variable of a row with its coefficients summed.
struct SummedTerm {
    // Views the line being transformed, so it must not be used after that call of transformLine
    // returns.
    std::string_view name;
    double coefficient = 0.0;
};

// A cursor over one line. At the end peek() gives '\0', which is no digit, name character or
// relation, so the scanning loops stop there by themselves. step() and relation() advance without
// a check: call them only after peek() or atRelation() has shown a character to take.
class RowScanner {
public:
    explicit RowScanner(std::string_view text) : text_(text) {}

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    }
    bool done() const { return at_ >= text_.size(); }
    void step() { ++at_; }
    char peek() const { return done() ? '\0' : text_[at_]; }
    bool atInfinity() const { return text_.substr(at_, 8) == "Infinity"; }
    bool atRelation() const { return peek() == '<' || peek() == '>' || peek() == '='; }
    std::size_t column() const { return at_ + 1; }

    // <number> ::= digits [. digits] [e [+|-] digits] | "Infinity"
    // A number may run straight into the variable name ("2x_1_0_2",
    // "1e+06d_0_1"); an 'e' counts as an exponent only before a digit or sign.
    bool number(std::string_view& text, double& value) {
        const std::size_t start = at_;
        if (text_.substr(at_, 8) == "Infinity") {
            at_ += 8;
            text = text_.substr(start, 8);
            value = INFINITY;
            return true;
        }
        while (isDigit(peek())) ++at_;
        if (peek() == '.') {
            ++at_;
            while (isDigit(peek())) ++at_;
        }
        // No digit and no point: nothing was consumed. A sign also ends up here, since the callers
        // take signs themselves.
        if (at_ == start) return false;
        if ((peek() == 'e' || peek() == 'E') && at_ + 1 < text_.size()) {
            std::size_t look = at_ + 1;
            if (text_[look] == '+' || text_[look] == '-') ++look;
            // In "1e+06d_0_1" look lands on the 0, so the number is "1e+06" and the name starts at
            // d. In "2e_1" an underscore follows the e, so the number is "2" and the name is
            // "e_1".
            if (look < text_.size() && isDigit(text_[look])) {
                at_ = look;
                while (isDigit(peek())) ++at_;
            }
        }
        text = text_.substr(start, at_ - start);
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        // Also false for a lone "." and for a value outside the range of double.
        return parsed.ec == std::errc{};
    }

    bool name(std::string_view& text) {
        if (!isNameStart(peek())) return false;
        const std::size_t start = at_;
        while (isNameChar(peek())) ++at_;
        text = text_.substr(start, at_ - start);
        return true;
    }

    // <relation> ::= "<=" | ">=" | "=" | "=<" | "=>"
    std::string_view relation() {
        const char first = text_[at_++];
        const char second = peek();
        if (first == '=' && (second == '<' || second == '>')) {
            ++at_;
            return second == '<' ? "<=" : ">=";
        }
        if (first != '=' && second == '=') {
            ++at_;
            return first == '<' ? "<=" : ">=";
        }
        // A lone '<' or '>' is read as "<=" or ">=", so only three spellings leave this method.
        return first == '<' ? "<=" : first == '>' ? ">=" : "=";
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

class PortableDialect final : public LineTransform {
public:
    void transformLine(std::string_view line, std::string& out) override {
        switch (section_) {
        case Section::Head:
            if (line == "Minimize") section_ = Section::Objective;
            passThrough(line, out);
            return;
        // Exactly one line is taken as the objective, even an empty one, so the writer must not
        // break it.
        case Section::Objective:
            writeObjective(line, out);
            section_ = Section::BeforeRows;
            return;
        case Section::BeforeRows:
            if (line == "Subject To") section_ = Section::Rows;
            passThrough(line, out);
            return;
        case Section::Rows:
            // Only this exact line ends the rows; until then an empty line would be refused as a
            // row without a relation.
            if (line == "Bounds") {
                section_ = Section::Tail;
                passThrough(line, out);
                return;
            }
            writeRow(line, out);
            return;
        case Section::Tail:
            passThrough(line, out);
            return;
        }
    }

private:
    enum class Section { Head, Objective, BeforeRows, Rows, Tail };

    static void passThrough(std::string_view line, std::string& out) {
        out.append(line);
        out.push_back('\n');
    }

    // Quotes at most 60 characters of the line. The objective is reported as row 0, because only
    // writeRow counts.
    [[noreturn]] void refuse(std::string_view line, const std::string& why) const {
        throw DialectError("row " + std::to_string(rowNumber_) + " (\"" + std::string(line.substr(0, 60)) +
                           (line.size() > 60 ? "..." : "") + "\") " + why);
    }

    // <terms> ::= { [+|-] [blanks] [<number>] [blanks] <name> }, summed into terms_
    // in order of first appearance. Stops at a relation or at the line's end.
    void readTerms(RowScanner& in, std::string_view line) {
        // Drops the views into the previous line before any lookup could compare against them.
        terms_.clear();
        positions_.clear();
        in.skipBlanks();
        while (!in.done() && !in.atRelation()) {
            double sign = 1.0;
            if (in.peek() == '+' || in.peek() == '-') {
                if (in.peek() == '-') sign = -1.0;
                in.step();
                in.skipBlanks();
            }
            double coefficient = 1.0;
            std::string_view text;
            // "Infinity" begins like a name, so it needs its own test to be read as a coefficient.
            if (!isNameStart(in.peek()) || in.atInfinity()) {
                if (!in.number(text, coefficient)) refuse(line, "cannot be read at column " + std::to_string(in.column()));
                in.skipBlanks();
            }
            std::string_view name;
            if (!in.name(name)) refuse(line, "has no variable name at column " + std::to_string(in.column()));
            // A repeated name finds its first place and adds to it: "+ x_1_0_2 - x_0_0_2 +
            // x_1_0_2" leaves x_1_0_2 at place 0 with 2 and x_0_0_2 at place 1 with -1.
            const auto [place, fresh] = positions_.try_emplace(name, terms_.size());
            if (fresh) terms_.push_back({name, 0.0});
            terms_[place->second].coefficient += sign * coefficient;
            in.skipBlanks();
        }
    }

    // Formats " + 2 x_1_0_2" pieces, wrapping before a piece that would push
    // the line past the limit.
    void appendPiece(std::string_view piece, std::string& out) {
        // The 1 is the blank between pieces: with 250 characters pending, a piece of 4 makes 255
        // and still fits, while one of 5 starts a new line.
        if (!line_.empty() && line_.size() + 1 + piece.size() > kPortableLineLimit) {
            out.append(line_);
            out.push_back('\n');
            line_.clear();
        }
        if (!line_.empty()) line_.push_back(' ');
        line_.append(piece);
    }

    void appendTerm(const SummedTerm& term, std::string& out) {
        piece_.clear();
        piece_.push_back(term.coefficient < 0 ? '-' : '+');
        piece_.push_back(' ');
        const double magnitude = std::fabs(term.coefficient);
        // CBC and GLPK read "Infinity" before a name as a variable of its
        // own, so an infinite weight cannot be stated in their text.
        if (std::isinf(magnitude))
            throw DialectError("the term of " + std::string(term.name) +
                               " has an infinite coefficient, which CBC and GLPK cannot read (they take "
                               "\"Infinity\" for a variable name)");
        // A coefficient of 1 is left unwritten, giving "+ x_1_0_2". Others get the shortest text
        // that reads back as the same double, for which 32 characters are ample.
        if (magnitude != 1.0) {
            char digits[32];
            const auto written = std::to_chars(digits, digits + sizeof digits, magnitude);
            piece_.append(digits, written.ptr);
            piece_.push_back(' ');
        }
        piece_.append(term.name);
        appendPiece(piece_, out);
    }

    // Leaves line_ empty, which appendPiece relies on to start the next row without a leading
    // blank.
    void endRow(std::string& out) {
        out.append(line_);
        out.push_back('\n');
        line_.clear();
    }

    // + w d_i_j ... on one or more lines. GLPK refuses an empty objective, so
    // a graph without edges gets a zero-weight term; x_0_0_0 names a variable
    // of the model whenever there is a node, and is a free-standing zero-cost
    // column when there is none.
    void writeObjective(std::string_view line, std::string& out) {
        RowScanner in(line);
        readTerms(in, line);
        // readTerms stops only at the end or at a relation, so text left over means a relation.
        if (!in.done()) refuse(line, "is an objective with a relation");
        bool anyTerm = false;
        for (const SummedTerm& term : terms_) {
            if (term.coefficient == 0.0) continue;
            appendTerm(term, out);
            anyTerm = true;
        }
        if (!anyTerm) appendPiece("+ 0 x_0_0_0", out);
        endRow(out);
    }

    // The same row with summed terms: "+ 2 x_1_0_2 - 2 x_0_0_2 ... >= 0".
    void writeRow(std::string_view line, std::string& out) {
        // Counted before anything can be refused, so a message names the failing row, the first
        // after "Subject To" being 1.
        ++rowNumber_;
        RowScanner in(line);
        readTerms(in, line);
        if (!in.atRelation()) refuse(line, "has no relation");
        const std::string_view relation = in.relation();
        in.skipBlanks();
        // Keeps the digits as they were written instead of formatting rhsValue again; "- 3"
        // becomes "-3" and a plus sign is dropped.
        std::string rhs;
        double rhsSign = 1.0;
        if (in.peek() == '+' || in.peek() == '-') {
            if (in.peek() == '-') {
                rhsSign = -1.0;
                rhs.push_back('-');
            }
            in.step();
            in.skipBlanks();
        }
        std::string_view rhsText;
        double rhsValue = 0.0;
        if (!in.number(rhsText, rhsValue)) refuse(line, "has no right-hand side");
        rhs.append(rhsText);
        rhsValue *= rhsSign;
        in.skipBlanks();
        if (!in.done()) refuse(line, "has text after its right-hand side");

        bool anyTerm = false;
        for (const SummedTerm& term : terms_) {
            // An exact test: +1 and -1 cancel, but a sum that rounding leaves slightly off zero
            // stays as a term.
            if (term.coefficient == 0.0) continue;
            appendTerm(term, out);
            anyTerm = true;
        }
        if (!anyTerm) {
            line_.clear();
            // With every term gone the left side is 0, so the row is decided here: "<= 1" holds
            // and the row is dropped, though it keeps its number, while ">= 1" is refused.
            const bool holds = relation == "<=" ? 0.0 <= rhsValue
                               : relation == ">=" ? 0.0 >= rhsValue
                                                  : rhsValue == 0.0;
            if (holds) return;  // 0 <= 1 and the like: nothing to say
            refuse(line, "has no terms and can never hold, so the model has no solution");
        }
        // Relation and right-hand side form one piece, so wrapping can move them to a new line but
        // never part them.
        piece_.assign(relation);
        piece_.push_back(' ');
        piece_.append(rhs);
        appendPiece(piece_, out);
        endRow(out);
    }

    Section section_ = Section::Head;
    std::uint64_t rowNumber_ = 0;
    std::vector<SummedTerm> terms_;
    // Maps a name to its index in terms_; the two are filled and cleared together.
    std::unordered_map<std::string_view, std::size_t> positions_;
    std::string line_;
    std::string piece_;
};

}  // namespace

// Each output file needs a new instance, since the section never returns to Head.
std::unique_ptr<LineTransform> makePortableDialect() { return std::make_unique<PortableDialect>(); }

}  // namespace gridlp
