// Telling text from other bytes before any reader sees them, and quoting
// input in messages so that no byte of it reaches the terminal raw.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "input/input_text.h"

namespace gridlp::cli {

// How much of the start of an input is checked for being text: an image, an
// archive or a spreadsheet in its binary form gives itself away there.
inline constexpr std::size_t kTextCheckBytes = 1 << 16;

// In the first kTextCheckBytes, more than one byte in kMostControlShare a
// control byte (other than tab, line breaks and form feed), or more than one
// in kMostInvalidShare not UTF-8, is no text: random bytes hold one control
// byte in nine and mostly bytes that are not UTF-8; Latin-1 text holds no
// control byte and far fewer letters outside ASCII.
inline constexpr std::size_t kMostControlShare = 32;
inline constexpr std::size_t kMostInvalidShare = 4;

// Throws InputError "NAME: not a text file (byte 0x00 at offset 17); ..."
// for a NUL byte anywhere, or a head with too many control bytes or bytes
// that are not UTF-8 (above), naming the first of them.
void refuseIfNotText(const InputSource& source);

// The offset of the first byte of text that does not start or continue a
// valid UTF-8 sequence, or npos.
std::size_t invalidUtf8At(std::string_view text);

// The text with line breaks as \n and \r, and control bytes and bytes that
// are not UTF-8 as \xNN: one line, safe to print.
std::string escapedForMessage(std::string_view text);

}  // namespace gridlp::cli
