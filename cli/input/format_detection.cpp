// Telling the formats apart by their content.
#include <cctype>

#include "input_readers.h"
#include "qaplib_input.h"
#include "text_lines.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

bool looksLikeDot(const std::string& text, std::size_t start) {
    if (text.compare(start, 2, "//") == 0 || text.compare(start, 2, "/*") == 0) return true;
    // The keywords are short: a longer word (a name of megabytes) is none,
    // and is not scanned to its end.
    constexpr std::size_t kLongestKeyword = 8;
    std::size_t end = start;
    while (end < text.size() && end - start <= kLongestKeyword && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string word = lowered(std::string_view(text).substr(start, end - start));
    return (word == "graph" || word == "digraph" || word == "strict") && text.find('{', end) != std::string::npos;
}

// The facts of a block of numbers that decide whether it is a matrix.
struct NumberBlock {
    bool square = false;        // n lines of n numbers each
    bool zeroDiagonal = true;
    bool negative = false;      // an entry below 0
    bool longLine = false;      // a line longer than three numbers can be
};

// Three numbers in any notation strtod reads, with blanks between, fit in
// far less: a longer line is no row of a matrix in doubt, and is not split.
constexpr std::size_t kLongestMatrixLine = 1 << 16;

NumberBlock numberBlock(const InputSource& source) {
    NumberBlock block;
    std::size_t rows = 0, width = 0;
    LineCursor cursor(source.text);
    for (TextLine line{}; cursor.next(line);) {
        if (isBlankOrComment(line.text)) continue;
        if (line.text.size() > kLongestMatrixLine) {
            block.longLine = true;
            return block;
        }
        // Only up to three columns are in doubt; more rows make no square.
        if (countFields(line.text) > 3 || rows > 3) return block;
        const std::vector<Field> fields = splitFields(line.text);
        if (rows == 0) width = fields.size();
        if (fields.size() != width) return block;
        for (std::size_t j = 0; j < fields.size(); ++j) {
            const auto value = parseNumber(fields[j].text);
            if (!value) return block;
            if (*value < 0) block.negative = true;
            if (j == rows && *value != 0) block.zeroDiagonal = false;
        }
        ++rows;
    }
    block.square = rows > 0 && rows == width;
    return block;
}

// Up to three fields a line may be an edge list as well as a small matrix.
// A square block of numbers with a zero diagonal is a matrix, negative
// entries included (so that they get the matrix's message); otherwise it is
// a matrix when it reads as one without dropping anything (square, zero
// diagonal, symmetric or one triangle), and an asymmetric square is one too
// unless it reads as an edge list as it stands, so that its message speaks
// of the matrix.
bool readsAsMatrix(const InputSource& source) {
    const NumberBlock block = numberBlock(source);
    if (block.longLine) return false;
    if (block.square && block.zeroDiagonal && block.negative) return true;
    try {
        return readMatrix(source).notes.empty();
    } catch (const AsymmetricMatrix&) {
        try {
            // An edge list reading that drops a self-loop ("0 0 0") or
            // merges a repeat is no better a guess than the matrix.
            return !readEdgeList(source).notes.empty();
        } catch (const InputError&) {
            return true;
        }
    } catch (const InputError&) {
        return false;
    }
}

// A "source,target[,...]" or "from,to[,...]" header (any case; commas, semicolons or tabs; a
// first unnamed index column allowed).
bool isEdgeTableHeader(std::string_view line) {
    for (const char separator : {',', ';', '\t'}) {
        if (line.find(separator) == std::string_view::npos) continue;
        const std::vector<Field> fields = splitOn(line, separator, 3);
        const std::size_t first = !fields.empty() && fields[0].text.empty() ? 1 : 0;
        if (fields.size() >= first + 2 && namesEdgeEnds(fields[first].text, fields[first + 1].text)) return true;
    }
    return false;
}

std::size_t afterBlanks(const std::string& text, std::size_t start) {
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return start;
}

// After a first line of four or more fields: a matrix goes on with a row
// of numbers (after a name), an edge list with "u v [weight]", whose second
// field is a name. So a first line with one field too many is the edge
// list's fault, and its message.
bool secondLineIsAnEdge(LineCursor cursor) {
    for (TextLine line{}; cursor.next(line);) {
        if (isBlankOrComment(line.text)) continue;
        const std::vector<Field> fields = splitEdgeFields(withoutComment(line.text), 4);
        return fields.size() >= 2 && fields.size() <= 3 && !parseNumber(fields[1].text);
    }
    return false;
}

// The format an extension names, for the formats whose files carry one
// (matrices and edge lists come as .txt, .csv or anything else).
std::string formatOfExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return "";
    const std::string extension = lowered(std::string_view(name).substr(dot + 1));
    if (extension == "gml") return "gml";
    if (extension == "gexf") return "gexf";
    if (extension == "net" || extension == "paj") return "pajek";
    if (extension == "dat") return "qaplib";
    return "";
}

// GML opens with key-value pairs ("Creator "igraph"", "Version 1") before
// "graph [".
bool looksLikeGml(const std::string& text, std::size_t start) {
    std::size_t at = start;
    const auto skipBlanks = [&] { at = afterBlanks(text, at); };
    for (int pairs = 0; pairs < 8; ++pairs) {
        skipBlanks();
        const std::size_t keyStart = at;
        // GML keys are short words; a longer run is no key (and a name of
        // megabytes is not scanned to its end).
        constexpr std::size_t kLongestKey = 127;
        while (at < text.size() && at - keyStart <= kLongestKey &&
               (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
            ++at;
        if (at - keyStart > kLongestKey) return false;
        if (at == keyStart || !std::isalpha(static_cast<unsigned char>(text[keyStart]))) return false;
        const std::string_view key = std::string_view(text).substr(keyStart, at - keyStart);
        skipBlanks();
        if (at >= text.size()) return false;
        if (text[at] == '[') return key == "graph";
        if (text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string::npos) return false;
            at = close + 1;
        } else {
            while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        }
    }
    return false;
}

// An XML file whose root element is <gexf>.
bool isGexfXml(const std::string& text, std::size_t start) {
    for (std::size_t at = text.find('<', start); at != std::string::npos && at < kLongestMatrixLine;
         at = text.find('<', at + 1)) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '?' || next == '!') continue;  // the XML declaration, comments, a DOCTYPE
        return text.compare(at + 1, 4, "gexf") == 0;
    }
    return false;
}

// Pajek's first line: "*Network name" or "*Vertices n".
bool looksLikePajek(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '*') return false;
    const std::vector<Field> fields = splitOnBlanks(line, 2);
    if (fields.empty()) return false;
    const std::string word = lowered(fields[0].text.substr(0, 10));
    return word == "*vertices" || word == "*network";
}

bool isName(std::string_view field) { return !field.empty() && !parseNumber(field); }

// "a,b,2" lines: two or three comma fields, the first two names, and the
// second line alike. A matrix's rows hold numbers after the first field,
// and its header (with or without a corner) is as wide as a row after it.
bool looksLikeCommaEdges(std::string_view first, LineCursor cursor) {
    const std::vector<Field> fields = splitOn(first, ',', 4);
    if (fields.size() < 2 || fields.size() > 3 || !isName(fields[0].text) || !isName(fields[1].text)) return false;
    for (TextLine line{}; cursor.next(line);) {
        if (isBlankOrComment(line.text)) continue;
        const std::vector<Field> next = splitOn(withoutComment(line.text), ',', 4);
        return next.size() >= 2 && next.size() <= 3 && isName(next[0].text) && isName(next[1].text);
    }
    return true;
}

// A QAPLIB instance gives its size alone on the first line, then its two
// matrices: an edge list or a matrix of numbers alone never does (a
// matrix's first entry is its zero diagonal, an edge list's line holds two
// fields at least), even where its count of numbers would fit.
bool looksLikeQaplibFile(const InputSource& source) {
    LineCursor cursor(source.text);
    for (TextLine line{}; cursor.next(line);) {
        if (isBlankOrComment(line.text)) continue;
        return countFields(line.text) == 1 && looksLikeQaplib(source);
    }
    return false;
}

}  // namespace

std::string detectFormat(const InputSource& source) {
    const std::string& text = source.text;
    if (std::string byExtension = formatOfExtension(source.name); !byExtension.empty()) return byExtension;
    if (looksLikeQaplibFile(source)) return "qaplib";
    const std::size_t start = afterBlanks(text, 0);
    if (start < text.size() && text[start] == '<') return isGexfXml(text, start) ? "gexf" : "graphml";
    // cgraph skips lines starting with '#' (C preprocessor output), so DOT
    // may follow them; so may an edge list's header comment.
    std::size_t dotStart = start;
    while (dotStart < text.size() && text[dotStart] == '#') {
        const std::size_t lineEnd = text.find('\n', dotStart);
        dotStart = lineEnd == std::string::npos ? text.size() : afterBlanks(text, lineEnd);
    }
    if (looksLikeGml(text, dotStart)) return "gml";
    if (looksLikeDot(text, dotStart)) return "dot";
    LineCursor cursor(text);
    for (TextLine line{}; cursor.next(line);) {
        if (isBlankOrComment(line.text)) continue;
        if (isEdgeTableHeader(line.text)) return "edges";
        if (looksLikePajek(line.text)) return "pajek";
        // Edge lists may end a line with a comment; matrices have no '#'.
        const std::string_view data = withoutComment(line.text);
        const std::vector<Field> edgeFields = splitEdgeFields(data, 4);
        // networkx's attribute dicts and, without commas, quoted names belong
        // to edge lists.
        if (edgeFields.size() == 3 && edgeFields[2].text.starts_with("{")) return "edges";
        if (data.find(',') != std::string_view::npos) return looksLikeCommaEdges(data, cursor) ? "edges" : "matrix";
        if (data.find('"') != std::string_view::npos) return "edges";
        if (edgeFields.size() > 3) return secondLineIsAnEdge(cursor) ? "edges" : "matrix";
        return readsAsMatrix(source) ? "matrix" : "edges";
    }
    return "edges";
}

}  // namespace gridlp::cli
