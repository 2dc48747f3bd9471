#include <charconv>

#include "gridlp/gridlp.h"

bool isInList(int value, std::list<int>& list) {
    for (int element : list)
        if (element == value) return true;
    return false;
}

bool areListsEqual(std::list<int>& first, std::list<int>& second) {
    if (first.size() != second.size()) return false;
    for (int element : first)
        if (!isInList(element, second)) return false;
    return true;
}

std::string intToString(int const& number) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, result.ptr);
}
