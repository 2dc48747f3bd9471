// The raw text of a graph input and positions within it.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gridlp::cli {

// Where the input came from, for messages: the path, or "<stdin>".
struct InputSource {
    std::string name;
    std::string text;
};

// The text in ASCII lower case, for names matched without regard to case.
std::string lowered(std::string_view text);

// Reads the whole file, or standard input for "-". Throws InputError
// "<path>: cannot read: <reason>", and InputOutOfTime when the deadline
// passes first (looked at between reads of 64 KiB).
InputSource readInputText(const std::string& pathOrDash,
                          std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

// Drops one UTF-8 byte order mark (EF BB BF) from the start of the text, as
// some Windows editors write it; columns on the first line then count from
// the character after it.
void dropByteOrderMark(InputSource& source);

// "NAME:LINE:COLUMN" of a byte offset into text (1-based line and column).
std::string positionAt(const InputSource& source, std::size_t offset);

// "NAME:LINE:COLUMN".
std::string positionText(const InputSource& source, int line, int column);

}  // namespace gridlp::cli
