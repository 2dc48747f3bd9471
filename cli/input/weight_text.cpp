/*
 * Turns number tokens of graph inputs into doubles and back, and words the complaint about an
 * unusable weight. Parsing and judging are separate steps: parseNumber lets negative and infinite
 * values through, and weightProblem refuses them, quoting the token as written.
 */
#include "weight_text.h"

#include <charconv>
#include <cmath>

namespace gridlp::cli {

std::optional<double> parseNumber(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty() || token.front() == '+')
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The end check refuses a token with a tail: "3x" reads as 3 but stops at the x. A value
    // beyond double's range, such as "1e999", gives an error.
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

std::string_view trimmedWeightText(std::string_view token) {
    const std::size_t first = token.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return token.substr(first, token.find_last_not_of(" \t\r\n") - first + 1);
}

std::string weightText(double weight) {
    // The longest shortest-form double takes 24 characters, so 32 always suffice.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, weight).ptr;
    return std::string(text, end);
}

std::string weightProblem(double weight, std::string_view token) {
    const std::string found = "'" + std::string(token) + "'";
    // NaN compares false with 0, so the sign test below would let it pass.
    if (std::isnan(weight)) return "expected a weight of 0 or more, found " + found + " (not a number)";
    if (std::isinf(weight)) return "expected a finite weight, found " + found;
    if (weight < 0.0)
        return "expected a weight of 0 or more, found " + found +
               " (the model minimises weight times distance, so a weight can only pull two nodes together)";
    return {};
}

}  // namespace gridlp::cli
