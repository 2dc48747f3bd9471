/*
 * Exercises three helpers on fixed inputs: list membership, order-free list comparison and
 * int-to-text conversion. The cases share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <list>

#include "gridlp/gridlp.h"

namespace {

TEST(ListHelpers, IsInList) {
    std::list<int> values{1, 2, 3}, empty;
    EXPECT_TRUE(isInList(3, values));
    EXPECT_TRUE(isInList(1, values));
    EXPECT_FALSE(isInList(4, values));
    EXPECT_FALSE(isInList(0, empty));
}

TEST(ListHelpers, AreListsEqualIsSameSizeAndContainment) {
    // The lists {1, 1, 2} and {1, 2, 2} expect true: both have size 3 and each value occurs in the
    // other list, though the counts differ.
    struct Case { std::list<int> first, second; bool equal; };
    Case cases[] = {
        {{1, 2, 3}, {3, 1, 2}, true},   // order does not matter
        {{1, 2}, {1, 3}, false},        // 2 is missing
        {{1, 2}, {1, 2, 3}, false},     // sizes differ
        {{1, 1, 2}, {1, 2, 2}, true},   // not a multiset comparison
        {{}, {}, true},
        {{5}, {}, false},
    };
    for (auto& c : cases) {
        // Copied before the call, because c is a mutable reference and a helper that sorted or
        // erased in place would otherwise go unnoticed.
        const std::list<int> first = c.first, second = c.second;
        EXPECT_EQ(areListsEqual(c.first, c.second), c.equal);
        EXPECT_EQ(c.first, first);  // read only
        EXPECT_EQ(c.second, second);
    }
}

TEST(ListHelpers, IntToStringIsPlainDecimal) {
    struct Case { int value; const char* text; };
    // INT_MIN has no positive counterpart in int, so a conversion that negates first would
    // overflow there.
    const Case cases[] = {{0, "0"}, {42, "42"}, {-7, "-7"}, {INT_MIN, "-2147483648"}, {INT_MAX, "2147483647"}};
    for (const auto& c : cases) EXPECT_EQ(intToString(c.value), c.text);
}

}  // namespace
