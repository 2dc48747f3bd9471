/*
 * Cuts text into numbered lines and lines into fields, with a column counted from 1 for each field
 * so that messages can point at it. LineCursor holds the position and the line number, and
 * splitLines merely runs it to the end. The field splitters differ in what separates fields and in
 * how they treat quotes, so a caller has to pick the one that suits its format; countFields
 * follows the same comma-or-blank choice as splitFields.
 */
#include "text_lines.h"

namespace gridlp::cli {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Each quote flips the state, so a doubled quote inside a quoted field leaves it unchanged, and
// after an unclosed quote no comma counts.
bool hasUnquotedComma(std::string_view line) {
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) return true;
    }
    return false;
}

Field trimmed(std::string_view line, std::size_t begin, std::size_t end) {
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    // The length test keeps a lone quote from serving as both opening and closing one. Blanks
    // inside the quotes survive, and the column moves to the first character within: in a line of
    // one blank and then "a b", the field has column 3.
    if (end - begin >= 2 && line[begin] == '"' && line[end - 1] == '"') {
        ++begin;
        --end;
    }
    return Field{line.substr(begin, end - begin), static_cast<int>(begin) + 1};
}

}  // namespace

bool LineCursor::next(TextLine& line) {
    // A final line break opens no further line: "a\nb\n" has two lines, and an empty text has
    // none.
    if (start_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', start_);
    // Taken before end is replaced below, since only a line break that was found is to be stepped
    // over.
    const std::size_t after = end == std::string_view::npos ? text_.size() : end + 1;
    if (end == std::string_view::npos) end = text_.size();
    std::string_view text = text_.substr(start_, end - start_);
    // Removes the first half of a CR LF line end; just one, so further ones stay in the line.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line = TextLine{number_++, text};
    start_ = after;
    return true;
}

std::vector<TextLine> splitLines(std::string_view text) {
    std::vector<TextLine> lines;
    LineCursor cursor(text);
    for (TextLine line{}; cursor.next(line);) lines.push_back(line);
    return lines;
}

std::size_t countFields(std::string_view line) {
    if (hasUnquotedComma(line)) {
        // Commas separate, so there is one field more than commas, empty ones included: "a,,b" has
        // 3.
        std::size_t count = 1;
        bool quoted = false;
        for (const char c : line) {
            if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) ++count;
        }
        return count;
    }
    std::size_t count = 0;
    // In this mode a field is counted where it begins, and quotes have no meaning: "New York" in
    // quotes is two fields, just as splitOnBlanks cuts it.
    bool inField = false;
    for (const char c : line) {
        if (isBlank(c)) inField = false;
        else if (!inField) {
            inField = true;
            ++count;
        }
    }
    return count;
}

bool isBlankOrComment(std::string_view line) {
    for (const char c : line) {
        // Reached only while everything before was blank, so a '#' behind other text does not make
        // the line a comment.
        if (c == '#') return true;
        if (!isBlank(c)) return false;
    }
    return true;
}

std::vector<Field> splitOnBlanks(std::string_view line, std::size_t limit) {
    std::vector<Field> fields;
    std::size_t at = 0;
    while (at < line.size() && fields.size() < limit) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at == line.size()) break;
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        fields.push_back(Field{line.substr(start, at - start), static_cast<int>(start) + 1});
    }
    return fields;
}

std::string_view withoutComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        // A '#' inside quotes belongs to a name. Outside them it ends the line even without a
        // blank before it: a#b leaves a.
        if (line[at] == '"') quoted = !quoted;
        else if (line[at] == '#' && !quoted) return line.substr(0, at);
    }
    return line;
}

std::vector<Field> splitOn(std::string_view line, char separator, std::size_t limit) {
    std::vector<Field> fields;
    bool quoted = false;
    std::size_t start = 0;
    // Runs one step past the last character so that the end of the line closes the last field. An
    // empty line thus gives one empty field, and "a," gives two.
    for (std::size_t at = 0; at <= line.size() && fields.size() < limit; ++at) {
        if (at < line.size() && line[at] == '"') quoted = !quoted;
        // The end is tested first, which keeps line[at] from being read past the line.
        if (at == line.size() || (line[at] == separator && !quoted)) {
            fields.push_back(trimmed(line, start, at));
            start = at + 1;
        }
    }
    return fields;
}

std::vector<Field> splitEdgeFields(std::string_view line, std::size_t limit) {
    std::vector<Field> fields;
    // One tab anywhere makes tabs the separators of unquoted fields, so New York, tab, Boston is
    // two fields. Runs of separators are skipped together, so two tabs in a row do not make an
    // empty field.
    const bool tabs = line.find('\t') != std::string_view::npos;
    std::size_t at = 0;
    while (at < line.size() && fields.size() < limit) {
        while (at < line.size() && (tabs ? line[at] == '\t' || line[at] == ' ' : isBlank(line[at]))) ++at;
        if (at == line.size()) break;
        const std::size_t start = at;
        // From the third field on, an opening brace takes the rest of the line as a single field,
        // blanks included: a b {x: 1, y: 2} gives three.
        if (fields.size() >= 2 && line[at] == '{') {
            std::size_t end = line.size();
            while (end > start && isBlank(line[end - 1])) --end;
            fields.push_back(Field{line.substr(start, end - start), static_cast<int>(start) + 1});
            break;
        }
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            // A quote that is never closed is treated as an ordinary character by the code below.
            // For a closed one the column is that of the quote itself, not of the first character
            // inside as in trimmed.
            if (close != std::string_view::npos) {
                fields.push_back(Field{line.substr(at + 1, close - at - 1), static_cast<int>(start) + 1});
                at = close + 1;
                continue;
            }
        }
        if (tabs) {
            std::size_t end = line.find('\t', at);
            if (end == std::string_view::npos) end = line.size();
            at = end;
            while (end > start && isBlank(line[end - 1])) --end;
            fields.push_back(Field{line.substr(start, end - start), static_cast<int>(start) + 1});
            continue;
        }
        while (at < line.size() && !isBlank(line[at])) ++at;
        fields.push_back(Field{line.substr(start, at - start), static_cast<int>(start) + 1});
    }
    return fields;
}

std::vector<Field> splitFields(std::string_view line, std::size_t limit) {
    // A single comma outside quotes switches the whole line to commas, and blanks then stay inside
    // a field: New York, Boston is two fields, while without the comma it would be three.
    if (!hasUnquotedComma(line)) return splitOnBlanks(line, limit);
    std::vector<Field> fields;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= line.size() && fields.size() < limit; ++at) {
        if (at < line.size() && line[at] == '"') quoted = !quoted;
        if (at == line.size() || (line[at] == ',' && !quoted)) {
            fields.push_back(trimmed(line, start, at));
            start = at + 1;
        }
    }
    return fields;
}

}  // namespace gridlp::cli
