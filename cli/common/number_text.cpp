/*
 * Formats a double with std::to_chars, which ignores the locale; the shortest form fits 32
 * characters.
 */
#include "common/number_text.h"

#include <charconv>

namespace gridlp::cli {

std::string numberText(double value) {
    if (value == 0.0) return "0";  // no "-0"
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

}  // namespace gridlp::cli
