// The grid of a run: the user's choice, a QAPLIB file's own grid or the
// model's square, with the pins read against it, and what the library is
// handed for each.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "solving/run_grid.h"

namespace gridlp::cli {
namespace {

// The names stand at indices 0 to 4, the numbers the pins below are checked against. There are no
// edges, as only the node count and names matter here.
GraphInput fiveNodes() {
    GraphInput graph;
    graph.names = {"a", "b", "c", "d", "e"};
    graph.n = 5;
    return graph;
}

// Every call overwrites the same file, so a grid must be made from it before the next call. The
// temporary stream closes at the end of its statement, which puts the text on disk before the path
// is returned.
std::string pinFile(const std::string& text) {
    const std::string path = ::testing::TempDir() + "run_grid_pins.txt";
    std::ofstream(path) << text;
    return path;
}

// A null grid is how the library is told to use its own square, yet rows() and columns() must
// still report that square's side.
TEST(RunGrid, WithoutAChoiceTheLibraryGetsNoGridAndTheSquareStands) {
    const RunGrid grid = makeRunGrid({}, fiveNodes(), "g");
    EXPECT_FALSE(grid.chosen());
    EXPECT_EQ(grid.library(), nullptr);
    EXPECT_EQ(grid.rows(), gridlp_grid_side(5));
    EXPECT_EQ(grid.columns(), gridlp_grid_side(5));
    EXPECT_TRUE(grid.pinnedFlags(5).empty());
}

// A pin line is name, row, column, and its cell number is row * columns + column: "e 1 2" on 2 x 3
// gives 5. Pins keep the file's order, e before b, while the flags follow node order.
TEST(RunGrid, TheChosenGridAndPinsReachTheLibraryAsCellsOfTheRectangle) {
    GridRequest request;
    request.grid = GridChoice{2, 3};
    request.fixedFile = pinFile("e 1 2\nb 0 1\n");
    const RunGrid grid = makeRunGrid(request, fiveNodes(), "g");
    const gridlp_grid* shape = grid.library();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->rows, 2);
    EXPECT_EQ(shape->columns, 3);
    ASSERT_EQ(shape->fixedCount, 2);
    EXPECT_EQ(shape->fixedNodes[0], 4);
    EXPECT_EQ(shape->fixedCells[0], 1 * 3 + 2);
    EXPECT_EQ(shape->fixedNodes[1], 1);
    EXPECT_EQ(shape->fixedCells[1], 1);
    EXPECT_EQ(grid.pinnedFlags(5), (std::vector<char>{0, 1, 0, 0, 1}));
    // A copy hands the library its own arrays.
    const RunGrid copy = grid;
    // Were the pointers merely copied, the copy would refer to the first grid's arrays and dangle
    // once that grid is gone.
    EXPECT_EQ(copy.library()->fixedCells[0], 5);
    EXPECT_NE(copy.library()->fixedCells, shape->fixedCells);
}

// Five nodes get a square of side 4, so the pin at row 3, column 3 is the last cell, 3 * 4 + 3 =
// 15.
TEST(RunGrid, PinsAloneLieOnTheSquareAndCountAsAChoice) {
    GridRequest request;
    request.fixedFile = pinFile("a 3 3\n");
    const RunGrid grid = makeRunGrid(request, fiveNodes(), "g");
    EXPECT_TRUE(grid.chosen());
    ASSERT_NE(grid.library(), nullptr);
    EXPECT_EQ(grid.library()->rows, gridlp_grid_side(5));
    EXPECT_EQ(grid.library()->fixedCells[0], 3 * gridlp_grid_side(5) + 3);
}

// The 1 x 5 grid comes from the graph alone and counts as chosen; an explicit request replaces
// both of its dimensions.
TEST(RunGrid, AQaplibGridStandsUnlessGridIsGiven) {
    GraphInput graph = fiveNodes();
    graph.gridRows = 1;
    graph.gridColumns = 5;
    const RunGrid implied = makeRunGrid({}, graph, "q.dat");
    EXPECT_TRUE(implied.chosen());
    EXPECT_EQ(implied.rows(), 1);
    EXPECT_EQ(implied.columns(), 5);
    GridRequest request;
    request.grid = GridChoice{3, 3};
    const RunGrid obeyed = makeRunGrid(request, graph, "q.dat");
    EXPECT_EQ(obeyed.rows(), 3);
    EXPECT_EQ(obeyed.columns(), 3);
}

TEST(RunGrid, AGridWithFewerCellsThanNodesIsRefusedNamingBoth) {
    GridRequest request;
    request.grid = GridChoice{2, 2};
    try {
        makeRunGrid(request, fiveNodes(), "five.edges");
        ADD_FAILURE() << "a 2 x 2 grid was taken for 5 nodes";
    } catch (const InputError& error) {
        EXPECT_STREQ(error.what(),
                     "--grid 2 x 2 has 4 cells, fewer than the 5 nodes of five.edges; a layout needs a cell for every "
                     "node");
    }
    // Five cells for five nodes is the smallest grid that fits, so the limit itself must be
    // accepted.
    request.grid = GridChoice{1, 5};
    EXPECT_EQ(makeRunGrid(request, fiveNodes(), "five.edges").rows(), 1);
}

}  // namespace
}  // namespace gridlp::cli
