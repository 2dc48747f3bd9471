// Number tokens of graph inputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gridlp::cli {

// The value of a decimal number token ("2", "-0.5", "1e3", "+4"); nullopt
// when the whole token is not one. "nan" and "inf" parse (and are refused
// as weights by weightProblem).
std::optional<double> parseNumber(std::string_view token);

// token without the blanks, tabs and line breaks around it, which DOT
// strings and pretty-printed GraphML put around a value.
std::string_view trimmedWeightText(std::string_view token);

// The shortest text that reads back as weight ("0.3", "2", "1e+20").
std::string weightText(double weight);

// "" when weight (written as token) is a usable weight, else the complaint
// for the message.
std::string weightProblem(double weight, std::string_view token);

}  // namespace gridlp::cli
