/*
 * Turns the text of a pin file into node-to-cell assignments, stopping with an InputError at the
 * first line that breaks a rule. A line loses its comment and is split into fields; its name is
 * looked up among the graph's names, and its row and column are checked against the grid. Two maps
 * remember the line on which each node and each cell was first used, so a repeat can name the
 * earlier line. Pins are returned only after the last line has passed, so a caller gets all of
 * them or none.
 */
#include "pin_file.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "text_lines.h"

namespace gridlp::cli {

namespace {

// A name as a message shows it: quoted, control bytes escaped, cut after 60
// bytes.
std::string shown(std::string_view name) {
    std::string text = "'";
    for (std::size_t i = 0; i < name.size() && i < 60; ++i) {
        // Unsigned, because a plain char may be negative, and the shift below would then index
        // outside the digits. Byte 0x1b comes out as \x1b.
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        if (ch < 0x20 || ch == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            text += "\\x";
            text += digits[ch >> 4];
            text += digits[ch & 15];
        } else {
            text += static_cast<char>(ch);
        }
    }
    if (name.size() > 60) text += "...";
    return text + "'";
}

int wholeNumberAt(const InputSource& source, int line, const Field& field, const char* what, int count) {
    int value = 0;
    const char* end = field.text.data() + field.text.size();
    const auto [stop, error] = std::from_chars(field.text.data(), end, value);
    // Both tests are needed: from_chars fails on an empty field or an overflow, but accepts the
    // leading 3 of "3x" or "3.5", which only the stop position shows. "-1" parses and is refused
    // by the range test.
    if (error != std::errc() || stop != end)
        throw InputError(positionText(source, line, field.column) + ": expected the " + what +
                         " as a whole number, found " + shown(field.text));
    if (value < 0 || value >= count)
        throw InputError(positionText(source, line, field.column) + ": " + what + " " + std::to_string(value) +
                         " is outside the grid, whose " + what + "s are 0 to " + std::to_string(count - 1));
    return value;
}

}  // namespace

std::vector<Pin> readPins(const InputSource& source, const GraphInput& graph, int rows, int columns) {
    // The keys are views into graph.names, so the names must stay in place while this map is used.
    // If a name occurs twice, emplace keeps the first node.
    std::unordered_map<std::string_view, int> nodeOf;
    nodeOf.reserve(graph.names.size());
    for (int v = 0; v < graph.n; ++v) nodeOf.emplace(graph.names[static_cast<std::size_t>(v)], v);

    std::vector<Pin> pins;
    std::unordered_map<int, int> lineOfNode, lineOfCell;
    LineCursor cursor(source.text);
    for (TextLine line{}; cursor.next(line);) {
        const std::string_view text = withoutComment(line.text);
        if (isBlankOrComment(text)) continue;
        // A limit of four, one more than wanted, is enough to tell a line with too many fields
        // from a good one.
        const std::vector<Field> fields = splitEdgeFields(text, 4);
        if (fields.size() != 3)
            throw InputError(positionText(source, line.number, 1) +
                             ": expected 'name row column' (rows and columns from 0), found " +
                             std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields"));
        const auto node = nodeOf.find(fields[0].text);
        if (node == nodeOf.end())
            throw InputError(positionText(source, line.number, fields[0].column) + ": " + shown(fields[0].text) +
                             " is no node of the graph");
        // Braces evaluate from left to right, so a line with both numbers wrong is reported for
        // its row.
        const Pin pin{node->second, wholeNumberAt(source, line.number, fields[1], "row", rows),
                      wholeNumberAt(source, line.number, fields[2], "column", columns)};
        if (const auto [at, fresh] = lineOfNode.emplace(pin.node, line.number); !fresh)
            throw InputError(positionText(source, line.number, fields[0].column) + ": " + shown(fields[0].text) +
                             " is pinned already, on line " + std::to_string(at->second));
        // Row-major number, unique because column < columns: with 4 columns, row 1 column 2 is
        // cell 6.
        const int cell = pin.row * columns + pin.column;
        if (const auto [at, fresh] = lineOfCell.emplace(cell, line.number); !fresh)
            throw InputError(positionText(source, line.number, fields[1].column) + ": cell " +
                             std::to_string(pin.row) + " " + std::to_string(pin.column) +
                             " is taken already by the pin on line " + std::to_string(at->second));
        pins.push_back(pin);
    }
    return pins;
}

}  // namespace gridlp::cli
