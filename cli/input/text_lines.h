// Splitting the line-based formats into lines and fields, keeping the
// position of every field for messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gridlp::cli {

struct Field {
    std::string_view text;  // without surrounding blanks and quotes
    int column;             // 1-based byte column of the field's start
};

struct TextLine {
    int number;  // 1-based
    std::string_view text;  // without the line break (and a '\r' before it)
};

// The lines of text; a final line without a break counts.
std::vector<TextLine> splitLines(std::string_view text);

// The same lines one at a time, holding nothing: for inputs of millions of
// lines.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}
    // The next line into line; false at the end of the text.
    bool next(TextLine& line);

private:
    std::string_view text_;
    std::size_t start_ = 0;
    int number_ = 1;
};

// splitFields(line).size(), without making the fields.
std::size_t countFields(std::string_view line);

// True for a line holding only blanks, or a comment starting with '#'.
bool isBlankOrComment(std::string_view line);

// Fields separated by commas when the line has one (CSV: an empty field
// between two commas counts, double quotes may enclose a field), else by
// runs of blanks and tabs. A ',' inside quotes does not split.
// At most limit fields are made.
std::vector<Field> splitFields(std::string_view line, std::size_t limit = SIZE_MAX);

// Fields separated by runs of blanks and tabs only.
std::vector<Field> splitOnBlanks(std::string_view line, std::size_t limit = SIZE_MAX);

// Fields separated by separator (',', ';' or a tab), blanks around a field
// dropped; double quotes may enclose a field and the separators in it.
// At most limit fields are made; the rest of the line is left.
std::vector<Field> splitOn(std::string_view line, char separator, std::size_t limit = SIZE_MAX);

// The line up to a '#' that is not inside double quotes.
std::string_view withoutComment(std::string_view line);

// The fields of an edge list line: on tabs when the line has one (so that
// names may hold blanks), else on runs of blanks, where double quotes may
// enclose a name with blanks. After two fields, a '{' starts a Python dict
// of edge attributes (networkx's write_edgelist), which is one field to the
// end of the line.
std::vector<Field> splitEdgeFields(std::string_view line, std::size_t limit = SIZE_MAX);

}  // namespace gridlp::cli
