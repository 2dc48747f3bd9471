// The node of every cell, in both of its forms: the table of taken cells
// (a grid far larger than the graph) must answer as the plain array does
// through any sequence of moves, frees included.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "search/cell_occupancy.h"

namespace {

using gridlp::search::CellOccupancy;
using gridlp::search::kEmptyCell;

TEST(CellOccupancy, TheTableOfTakenCellsAnswersAsAMapDoes) {
    struct Case {
        const char* label;
        long long cellCount;
        int nodeCount;
        int cellRange;  // cells drawn from 0..cellRange-1, so that probes collide
    };
    const Case cases[] = {
        {"few cells drawn, many collisions", 2000000000LL, 300, 700},
        {"cells across the whole grid", 2000000000LL, 300, 2000000000},
        {"dense array", 1000, 300, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CellOccupancy occupancy(c.cellCount, c.nodeCount);
        std::unordered_map<int, int> expected;
        std::mt19937 random(11);
        std::uniform_int_distribution<int> cellOf(0, c.cellRange - 1);
        for (int step = 0; step < 200000; ++step) {
            const int cell = cellOf(random);
            const bool taken = expected.count(cell) != 0;
            if (taken && random() % 2 == 0) {
                occupancy.set(cell, kEmptyCell);
                expected.erase(cell);
            } else if (taken || static_cast<int>(expected.size()) < c.nodeCount) {
                const int node = static_cast<int>(random() % c.nodeCount);
                occupancy.set(cell, node);
                expected[cell] = node;
            }
            const int probe = cellOf(random);
            const auto found = expected.find(probe);
            ASSERT_EQ(occupancy.nodeAt(probe), found == expected.end() ? kEmptyCell : found->second)
                << "cell " << probe << " at step " << step;
        }
        for (const auto& [cell, node] : expected) EXPECT_EQ(occupancy.nodeAt(cell), node);
    }
    EXPECT_TRUE(CellOccupancy::sparseFor(2000000000LL, 300));
    EXPECT_FALSE(CellOccupancy::sparseFor(1000, 300));
}

}  // namespace
