// Telling the formats apart by their content.
#include <cctype>

#include "input_readers.h"
#include "text_lines.h"

namespace gridlp::cli {

namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool looksLikeDot(const std::string& text, std::size_t start) {
    if (text.compare(start, 2, "//") == 0 || text.compare(start, 2, "/*") == 0) return true;
    std::size_t end = start;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
    const std::string word = lowered(std::string_view(text).substr(start, end - start));
    return (word == "graph" || word == "digraph" || word == "strict") && text.find('{', end) != std::string::npos;
}

// Up to three fields a line may be an edge list as well as a small matrix;
// it is a matrix when it reads as one (square, zero diagonal, symmetric or
// one triangle), and an asymmetric square is one too unless it reads as an
// edge list, so that its message speaks of the matrix.
bool readsAsMatrix(const InputSource& source) {
    try {
        readMatrix(source);
        return true;
    } catch (const AsymmetricMatrix&) {
        try {
            readEdgeList(source);
            return false;
        } catch (const InputError&) {
            return true;
        }
    } catch (const InputError&) {
        return false;
    }
}

std::size_t afterBlanks(const std::string& text, std::size_t start) {
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return start;
}

}  // namespace

std::string detectFormat(const InputSource& source) {
    const std::string& text = source.text;
    const std::size_t start = afterBlanks(text, 0);
    if (start < text.size() && text[start] == '<') return "graphml";
    // cgraph skips lines starting with '#' (C preprocessor output), so DOT
    // may follow them; so may an edge list's header comment.
    std::size_t dotStart = start;
    while (dotStart < text.size() && text[dotStart] == '#') {
        const std::size_t lineEnd = text.find('\n', dotStart);
        dotStart = lineEnd == std::string::npos ? text.size() : afterBlanks(text, lineEnd);
    }
    if (looksLikeDot(text, dotStart)) return "dot";
    for (const TextLine& line : splitLines(text)) {
        if (isBlankOrComment(line.text)) continue;
        // Edge lists may end a line with a comment; matrices have no '#'.
        const std::string_view data = line.text.substr(0, line.text.find('#'));
        if (data.find(',') != std::string_view::npos || splitFields(data).size() > 3) return "matrix";
        return readsAsMatrix(source) ? "matrix" : "edges";
    }
    return "edges";
}

}  // namespace gridlp::cli
