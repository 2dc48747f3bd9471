// What counts as text, and how input bytes are shown in messages: UTF-8
// decoded by its rules (overlong forms, surrogates and cut sequences are no
// UTF-8), control bytes and stray bytes escaped.
#include <gtest/gtest.h>

#include <string>

#include "input/graph_input.h"
#include "input/text_check.h"

namespace gridlp::cli {
namespace {

TEST(TextCheck, InvalidUtf8At) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t expected;
    };
    const std::size_t none = std::string::npos;
    // Each expected offset is that of the byte that starts the bad sequence, not of the byte that
    // breaks it: in "ab\xE2\x82" the cut shows at the end of the string, yet the answer is 2, the
    // lead byte.
    const Case cases[] = {
        {"ASCII", "a b 1", none},
        {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", none},
        {"Latin-1 letter", "caf\xE9 x", 3},
        {"overlong slash", "a\xC0\xAF", 1},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"surrogate", "ab\xED\xA0\x80", 2},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"cut at the end", "ab\xE2\x82", 2},
        {"continuation alone", "\x80", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(invalidUtf8At(c.text), c.expected) << c.name;
}

TEST(TextCheck, EscapedForMessage) {
    EXPECT_EQ(escapedForMessage("a\nb\rc\td"), "a\\nb\\rc\td");
    // The NUL is appended as a one-character string, since a string built from a plain literal
    // would end before it.
    EXPECT_EQ(escapedForMessage(std::string("x\x01y\x7F", 4) + std::string(1, '\0')), "x\\x01y\\x7F\\x00");
    EXPECT_EQ(escapedForMessage("caf\xE9 \xC3\xA9"), "caf\\xE9 \xC3\xA9");
    // An InputError escapes what it quotes.
    EXPECT_STREQ(InputError("g.txt:1:1: found 'a\x1B[31m'").what(), "g.txt:1:1: found 'a\\x1B[31m'");
}

TEST(TextCheck, RefusesBytesThatAreNoText) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // "" when it is text
    };
    std::string latin1;
    // Two of the 11 bytes in a line are no UTF-8, 40 of 220 in the whole text, and it still
    // passes; four of the six bytes in the last row do not.
    for (int i = 0; i < 20; ++i) latin1 += "Zo\xEB Ren\xE9 2\n";
    // A NUL refuses the text on its own, even behind 70000 good bytes, while one other control
    // byte among 103 bytes passes and three among four do not. The offset named is that of the
    // first bad byte.
    const Case cases[] = {
        {"edge list", "a b 1\nb c\f2\r\n", ""},
        {"Latin-1 names", latin1, ""},
        {"one control byte among many lines", std::string(100, 'a') + "\x01" + "b\n", ""},
        {"NUL late", std::string(70000, 'a') + std::string(1, '\0'), "g: not a text file (byte 0x00 at offset 70000)"},
        {"control bytes", "a\x02\x03\x04", "g: not a text file (byte 0x02 at offset 1)"},
        {"mostly not UTF-8", "ab\xFF\xFE\xFD\xFC", "g: not a text file (byte 0xFF at offset 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InputSource source{"g", c.text};
        try {
            refuseIfNotText(source);
            EXPECT_STREQ(c.message, "");
        } catch (const InputError& error) {
            ASSERT_STRNE(c.message, "");
            // rfind from position 0 tests for a prefix, so the message may go on after the offset.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace gridlp::cli
