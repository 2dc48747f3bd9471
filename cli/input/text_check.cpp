/*
 * Decides whether input bytes are text and makes bytes fit for a message. One UTF-8 decoder,
 * utf8SequenceLength, serves the strict search for an invalid byte, the tolerant check of an
 * input's head and the escaping. The tolerant check looks for NUL in the whole input but counts
 * other odd bytes in the head only, and throws with the earliest offence it has found.
 */
#include "input/text_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/graph_input.h"

namespace gridlp::cli {

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when none starts
// there (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // Leads 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF only continue a
    // sequence; both fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range depends on the lead: after 0xE0 and 0xF0 a lower one would
        // be overlong, after 0xED a higher one a surrogate, after 0xF4 a higher one beyond
        // U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the bytes after the lead are read; a sequence cut off by the end of the
    // text is invalid.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

// Vertical tab is not among these, so it counts as a control byte in the check of the head.
bool isTextControl(unsigned char ch) { return ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f'; }

std::string hexByte(unsigned char ch) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", ch);
    return text;
}

}  // namespace

std::size_t invalidUtf8At(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) return at;
        at += length;
    }
    return std::string_view::npos;
}

void refuseIfNotText(const InputSource& source) {
    const std::string_view text = source.text;
    std::size_t bad = std::string_view::npos;
    if (const void* nul = std::memchr(text.data(), 0, text.size()))
        bad = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    // A name may hold a stray control byte or a Latin-1 letter, which the
    // tool shows escaped: only many of them make the head no text.
    const std::string_view head = text.substr(0, kTextCheckBytes);
    // firstOdd remembers where the first counted byte was, for the message, in case the totals
    // turn out too high.
    std::size_t controls = 0, invalid = 0, firstOdd = std::string_view::npos;
    for (std::size_t at = 0; at < head.size();) {
        const unsigned char ch = static_cast<unsigned char>(head[at]);
        std::size_t length = utf8SequenceLength(head, at);
        const bool control = (ch < 0x20 && !isTextControl(ch)) || ch == 0x7F;
        // A cut through the last sequence of the head is no fault of the file.
        const bool cut = length == 0 && head.size() < text.size() && head.size() - at < 4;
        if (control) ++controls;
        if (length == 0 && !cut) ++invalid;
        if ((control || (length == 0 && !cut)) && firstOdd == std::string_view::npos) firstOdd = at;
        // After an invalid byte the scan moves on by one, so a valid sequence right behind it is
        // still recognised and each stray byte is counted by itself.
        at += length == 0 ? 1 : length;
    }
    // Whole-number shares: a full head of 65536 bytes may hold 2048 control bytes and 16384
    // invalid ones. In an input under 32 bytes the first share is 0, so a single control byte is
    // enough to refuse it.
    if (controls > head.size() / kMostControlShare || invalid > head.size() / kMostInvalidShare)
        bad = std::min(bad, firstOdd);
    if (bad == std::string_view::npos) return;
    throw InputError(escapedForMessage(source.name) + ": not a text file (byte " +
                     hexByte(static_cast<unsigned char>(text[bad])) + " at offset " + std::to_string(bad) +
                     "); gridlp reads graphs as text: a weight matrix, an edge list, DOT, GraphML, GML, GEXF "
                     "or Pajek");
}

std::string escapedForMessage(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char ch = static_cast<unsigned char>(text[at]);
        if (ch == '\n') line += "\\n";
        else if (ch == '\r') line += "\\r";
        else if (ch == '\t') line += ch;
        else if (ch < 0x20 || ch == 0x7F) line += "\\x" + hexByte(ch).substr(2);
        else if (const std::size_t length = utf8SequenceLength(text, at); length == 0) line += "\\x" + hexByte(ch).substr(2);
        else {
            // A valid sequence is copied whole and skipped whole, as its later bytes would look
            // invalid if examined alone.
            line.append(text.substr(at, length));
            at += length;
            continue;
        }
        ++at;
    }
    return line;
}

}  // namespace gridlp::cli
