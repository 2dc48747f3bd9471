// The grid's symmetries (graph/grid_symmetries.h): that they are the
// distance-keeping maps of the grid onto itself, which of them keep pins,
// and that the orbit cells stand for every orbit exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "graph/grid_shape.h"
#include "graph/grid_symmetries.h"

namespace {

using gridlp::GridShape;
using gridlp::OrbitCell;
using gridlp::orbitRepresentatives;
using gridlp::symmetriesKeepingPins;
using gridlp::symmetryImage;

// Squares and rectangles, both wide and tall, so that a mix-up of rows and columns shows; 1 x 1
// and 1 x 4 are the shapes where different symmetries move the cells alike.
const std::vector<GridShape> kShapes{{1, 1}, {3, 3}, {4, 4}, {5, 5}, {1, 4}, {2, 3}, {3, 5}, {4, 2}};

TEST(GridSymmetries, AreTheMapsOfTheGridOntoItselfThatKeepDistances) {
    for (const GridShape shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.rows) + " x " + std::to_string(shape.columns));
        const std::vector<int> symmetries = symmetriesKeepingPins(shape, {});
        // A square has four mirrors and four turns, counting the turn by nothing; a rectangle
        // loses those that swap rows and columns. The count is of symmetry numbers, so 1 x 1 still
        // has 8. A wrong count ends the test, as the loops below build on this list.
        ASSERT_EQ(symmetries.size(), shape.isSquare() ? 8u : 4u);
        // The identity comes first and has the number 0.
        EXPECT_EQ(symmetries.front(), 0);
        const int cells = static_cast<int>(shape.cellCount());
        std::set<std::vector<int>> distinct;
        for (const int symmetry : symmetries) {
            std::vector<int> image(static_cast<std::size_t>(cells));
            for (int cell = 0; cell < cells; ++cell) {
                image[static_cast<std::size_t>(cell)] = symmetryImage(cell, symmetry, shape);
                // Asserted, not just expected: the images are fed back into distance and
                // symmetryImage below, which need real cells.
                ASSERT_GE(image[static_cast<std::size_t>(cell)], 0);
                ASSERT_LT(image[static_cast<std::size_t>(cell)], cells);
            }
            // Equal distances for each pair also rule out two cells landing on one, since their
            // image would then be at distance 0 from itself.
            for (int a = 0; a < cells; ++a)
                for (int b = 0; b < cells; ++b)
                    EXPECT_EQ(shape.distance(image[static_cast<std::size_t>(a)], image[static_cast<std::size_t>(b)]),
                              shape.distance(a, b));
            // Composing two symmetries gives one of the list again.
            for (const int other : symmetries) {
                std::vector<int> composed(static_cast<std::size_t>(cells));
                for (int cell = 0; cell < cells; ++cell)
                    composed[static_cast<std::size_t>(cell)] =
                        symmetryImage(image[static_cast<std::size_t>(cell)], other, shape);
                bool found = false;
                for (const int candidate : symmetries) {
                    // Symmetries are compared by what they do to the cells, not by number, so the
                    // test assumes no rule for the number of a composition.
                    bool same = true;
                    for (int cell = 0; cell < cells; ++cell)
                        same = same && symmetryImage(cell, candidate, shape) == composed[static_cast<std::size_t>(cell)];
                    found = found || same;
                }
                EXPECT_TRUE(found) << symmetry << " then " << other;
            }
            distinct.insert(image);
        }
        // On a single row or column a mirror across it is the identity.
        if (shape.rows > 1 && shape.columns > 1) {
            // Elsewhere the numbers stand for different maps. On 1 x 4 the mirror that swaps top
            // and bottom moves nothing, so 4 numbers give only 2 maps.
            EXPECT_EQ(distinct.size(), symmetries.size());
        }
    }
}

// A symmetry survives only if each pinned cell is its own image; entries of -1 ask for nothing. On
// the 3 x 3 grid, cell 1 is row 0, column 1: the column mirror keeps it, the diagonal mirror sends
// it to cell 3. On 2 x 4, the same cell 1 goes to cell 2 under the column mirror, so only the
// identity is left.
TEST(GridSymmetries, KeepOnlyThoseThatLeaveEveryPinInPlace) {
    struct Case {
        const char* name;
        GridShape shape;
        std::vector<int> pinnedCell;  // per node, -1 for free
        std::vector<int> kept;
    };
    const std::vector<Case> cases{
        {"free nodes only", GridShape::square(3), {-1, -1}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"centre of the square", GridShape::square(3), {-1, 4}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"corner: the diagonal mirror", GridShape::square(3), {0}, {0, 1}},
        {"top middle: the column mirror", GridShape::square(3), {1, -1}, {0, 4}},
        {"corner and opposite corner", GridShape::square(4), {0, 15}, {0, 1}},
        {"rectangle, top row", GridShape{2, 4}, {1}, {0}},
        {"rectangle, middle column", GridShape{2, 3}, {1}, {0, 4}},
        {"rectangle, centre", GridShape{3, 5}, {7}, {0, 2, 4, 6}},
    };
    // Comparing the vectors checks the order too: symmetry numbers come out ascending.
    for (const Case& c : cases)
        EXPECT_EQ(symmetriesKeepingPins(c.shape, c.pinnedCell), c.kept) << c.name;
}

TEST(GridSymmetries, OrbitCellsStandForEachOrbitOnce) {
    for (const GridShape shape : kShapes)
        for (const std::vector<int>& pins : {std::vector<int>{}, std::vector<int>{0}})
            for (const OrbitCell choice : {OrbitCell::Least, OrbitCell::LeastColumnThenRow}) {
                SCOPED_TRACE(std::to_string(shape.rows) + " x " + std::to_string(shape.columns));
                const std::vector<int> symmetries = symmetriesKeepingPins(shape, pins);
                const std::vector<int> chosen = orbitRepresentatives(shape, symmetries, choice);
                EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end()));
                // The order in which a cell counts as least. By column then row, cells are
                // numbered down the columns: on 4 x 4, cell 4 ranks 0 x 4 + 1 = 1 and cell 1 ranks
                // 1 x 4 + 0 = 4, so cell 4 wins.
                const auto rank = [&](int cell) {
                    return choice == OrbitCell::Least ? cell : shape.columnOf(cell) * shape.rows + shape.rowOf(cell);
                };
                for (int cell = 0; cell < static_cast<int>(shape.cellCount()); ++cell) {
                    int least = cell, standing = 0;
                    for (const int symmetry : symmetries) {
                        const int image = symmetryImage(cell, symmetry, shape);
                        if (rank(image) < rank(least)) least = image;
                    }
                    // A set, because a cell on a mirror axis is reached by several symmetries and
                    // must still count once.
                    std::set<int> orbit;
                    for (const int symmetry : symmetries) orbit.insert(symmetryImage(cell, symmetry, shape));
                    for (const int member : orbit)
                        standing += std::binary_search(chosen.begin(), chosen.end(), member) ? 1 : 0;
                    // None standing would leave the orbit out of a search over the chosen cells;
                    // two would try the same placements twice.
                    EXPECT_EQ(standing, 1) << "cell " << cell;
                    EXPECT_TRUE(std::binary_search(chosen.begin(), chosen.end(), least)) << "cell " << cell;
                }
            }
}

// The orbits must add up to the grid. On 4 x 4, cell 0 stands for the 4 corners, cell 1 for the 8
// other border cells and cell 5 for the 4 inner ones: 16 in all.
TEST(GridSymmetries, OrbitCellsOfTheWholeGroup) {
    struct Case {
        GridShape shape;
        OrbitCell choice;
        std::vector<int> cells;
    };
    // The square's eighth above or below the diagonal, the rectangle's
    // top-left quarter.
    const std::vector<Case> cases{
        {GridShape::square(4), OrbitCell::Least, {0, 1, 5}},
        {GridShape::square(4), OrbitCell::LeastColumnThenRow, {0, 4, 5}},
        {GridShape::square(5), OrbitCell::Least, {0, 1, 2, 6, 7, 12}},
        {GridShape::square(5), OrbitCell::LeastColumnThenRow, {0, 5, 6, 10, 11, 12}},
        {GridShape{3, 4}, OrbitCell::Least, {0, 1, 4, 5}},
        {GridShape{3, 4}, OrbitCell::LeastColumnThenRow, {0, 1, 4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orbitRepresentatives(c.shape, symmetriesKeepingPins(c.shape, {}), c.choice), c.cells)
            << c.shape.rows << " x " << c.shape.columns;
}

}  // namespace
