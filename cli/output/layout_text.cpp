/*
 * Renders the layout as aligned text and supplies the UTF-8 decoding and width measuring that the
 * alignment rests on. The grid makes each name printable, measures that printable form, gives
 * every column the width of the widest one, and then pads row by row. Decoding is strict, and a
 * malformed byte counts as one column, so a broken name still has a definite width.
 */
#include "output/layout_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/signals.h"

namespace gridlp::cli {

// The lead byte sets the length, the first payload bits and the least code point that needs this
// length. The caller must keep at below text.size(); *codePoint is left untouched when the result
// is 0.
std::size_t utf8SequenceAt(const std::string& text, std::size_t at, char32_t* codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0, least = 0;
    if (lead < 0x80) length = 1, value = lead;
    else if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, least = 0x10000;
    else return 0;
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 80 A6 gives 0x2, then 0x80, then 0x2026.
        value = (value << 6) | (byte(at + k) & 0x3F);
    }
    // An overlong form falls below least: C0 80 decodes to 0, which is under 0x80.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

namespace {

// The East Asian Wide and Fullwidth blocks, as terminals draw them.
bool isWide(char32_t c) {
    static constexpr char32_t ranges[][2] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
        {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
        {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
        {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    for (const auto& range : ranges)
        if (c >= range[0] && c <= range[1]) return true;
    return false;
}

}  // namespace

std::size_t displayWidth(const std::string& text) {
    std::size_t width = 0;
    forEachSequence(text, [&](char32_t c, std::size_t, std::size_t length) { width += length > 0 && isWide(c) ? 2 : 1; });
    return width;
}

std::string shownName(const std::string& name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (at % kBytesBetweenSignalChecks == 0) stopOnSecondSignal();
        const char ch = name[at];
        const unsigned byte = static_cast<unsigned char>(ch);
        // Bytes of multi-byte characters are all 0x80 or more, so they pass unchanged and the name
        // can be handled bytewise.
        if (byte >= 0x20 && byte != 0x7F) {
            shown += ch;
            continue;
        }
        shown += '\\';
        switch (ch) {
        case '\n': shown += 'n'; break;
        case '\r': shown += 'r'; break;
        case '\t': shown += 't'; break;
        // The two halves of the byte as hex digits: 0x1B has halves 1 and 11, giving \x1b.
        default: shown += {'x', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return shown;
}

std::string layoutGrid(const Layout& layout, const GraphInput& graph) {
    std::vector<std::string> shown(layout.cells.size());
    // Each name's width, measured once: a name may be hundreds of megabytes.
    std::vector<std::size_t> shownWidth(layout.cells.size());
    // Node index per cell in row-major order, -1 for an empty one. Widening before the
    // multiplication keeps a large grid from overflowing int.
    std::vector<int> occupant(static_cast<std::size_t>(layout.rows) * layout.columns, -1);
    static const std::string empty = ".";
    std::size_t width = empty.size();
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        const Cell& cell = layout.cells[v];
        shown[v] = shownName(graph.names[v]);
        shownWidth[v] = displayWidth(shown[v]);
        // Row 1, column 2 of a grid with 4 columns is slot 1 * 4 + 2 = 6.
        occupant[static_cast<std::size_t>(cell.row) * layout.columns + cell.column] = static_cast<int>(v);
        width = std::max(width, shownWidth[v]);
    }
    std::string text;
    for (int r = 0; r < layout.rows; ++r) {
        std::string line;
        for (int c = 0; c < layout.columns; ++c) {
            // A cell's padding alone may be a long write.
            stopOnSecondSignal();
            const int node = occupant[static_cast<std::size_t>(r) * layout.columns + c];
            if (c > 0) line += "  ";
            line += node >= 0 ? shown[static_cast<std::size_t>(node)] : empty;
            // Pads by display columns, not bytes. width is the largest of all these widths, so the
            // unsigned difference cannot wrap: a name of 3 columns at width 5 gets 2 spaces.
            line.append(width - (node >= 0 ? shownWidth[static_cast<std::size_t>(node)] : empty.size()), ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace gridlp::cli
