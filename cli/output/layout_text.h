// The layout as text: one line per grid row, the node names aligned in
// columns, "." for an empty cell.
#pragma once

#include <cstddef>
#include <string>

#include "common/signals.h"
#include "input/graph_input.h"
#include "solving/layout.h"

namespace gridlp::cli {

// Node names are aligned by the columns a terminal shows them in (see
// displayWidth).
std::string layoutGrid(const Layout& layout, const GraphInput& graph);

// How many bytes of a name the output steps handle between two looks at a
// second signal (common/signals.h stopOnSecondSignal).
inline constexpr std::size_t kBytesBetweenSignalChecks = 1 << 20;

// The name as the grid shows it: a control character as an escape ("\\n",
// "\\t", "\\r", "\\x01"), so that a name stays on its line and in its cell.
std::string shownName(const std::string& name);

// Length of the well-formed UTF-8 sequence at text[at] (1 to 4) with its
// code point in *codePoint, or 0 when the bytes there are none (a stray or
// missing continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t utf8SequenceAt(const std::string& text, std::size_t at, char32_t* codePoint);

// Calls visit(codePoint, at, length) for each UTF-8 sequence of text in
// order, length 0 (code point 0) for a byte that starts none, and looks at a
// second signal every kBytesBetweenSignalChecks bytes.
template <typename Visit>
void forEachSequence(const std::string& text, Visit visit) {
    for (std::size_t at = 0, checked = 0; at < text.size();) {
        if (at - checked >= kBytesBetweenSignalChecks) {
            stopOnSecondSignal();
            checked = at;
        }
        char32_t c = 0;
        const std::size_t length = utf8SequenceAt(text, at, &c);
        visit(c, at, length);
        at += length > 0 ? length : 1;
    }
}

// Columns a terminal gives the text: one per code point, two for the wide
// and fullwidth East Asian ones; an invalid byte counts one.
std::size_t displayWidth(const std::string& text);

}  // namespace gridlp::cli
