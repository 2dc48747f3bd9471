// The inputs that choose a grid: QAPLIB instances, pin files and --grid text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "input/grid_text.h"
#include "input/input_readers.h"
#include "input/pin_file.h"
#include "input/qaplib_input.h"

namespace gridlp::cli {
namespace {

// The distances of a 2 x 3 grid numbered row by row, written out by hand.
const char* const kGrid2x3 =
    "0 1 2 1 2 3\n1 0 1 2 1 2\n2 1 0 3 2 1\n1 2 3 0 1 2\n2 1 2 1 0 1\n3 2 1 2 1 0\n";
// A flow with one asymmetric pair (1, 2): 4 one way, 2 the other.
const char* const kFlow6 =
    "0 4 0 0 0 1\n2 0 5 0 0 0\n0 5 0 0 0 0\n0 0 0 0 3 0\n0 0 0 3 0 0\n1 0 0 0 0 0\n";

// The same instance is written with its matrices in both orders and must give the same grid and
// the same edges, so the reader has to find out which matrix holds the distances.
TEST(QaplibInput, EitherMatrixMayBeTheGrid) {
    for (const bool distancesFirst : {true, false}) {
        const std::string text =
            std::string("6\n\n") + (distancesFirst ? kGrid2x3 : kFlow6) + "\n" + (distancesFirst ? kFlow6 : kGrid2x3);
        const InputSource source{"t.dat", text};
        ASSERT_TRUE(looksLikeQaplib(source));
        const QaplibInstance instance = readQaplib(source);
        EXPECT_EQ(instance.rows, 2);
        EXPECT_EQ(instance.columns, 3);
        EXPECT_EQ(instance.graph.n, 6);
        EXPECT_EQ(instance.graph.names.front(), "1");
        // Nodes count from 0 here although the first is named "1". The two directions of a pair
        // are averaged: 4 and 2 between nodes 0 and 1 give 3, while a symmetric pair such as 5 and
        // 5 keeps its weight.
        const std::vector<GraphEdge> expected{{0, 1, 3.0}, {0, 5, 1.0}, {1, 2, 5.0}, {3, 4, 3.0}};
        EXPECT_EQ(instance.graph.edges, expected);
        ASSERT_EQ(instance.graph.notes.size(), 2u);  // the grid, and the asymmetric flow
    }
}

// The directory macro must expand to a string literal, as it is joined to the file name at compile
// time.
TEST(QaplibInput, ReadsABundledInstance) {
    std::ifstream file(GRIDLP_TEST_QAPLIB_DIR "/nug25.dat");
    ASSERT_TRUE(file) << "missing bundled instance";
    std::stringstream text;
    text << file.rdbuf();
    const InputSource source{"nug25.dat", text.str()};
    EXPECT_TRUE(looksLikeQaplib(source));
    const QaplibInstance instance = readQaplib(source);
    EXPECT_EQ(instance.rows, 5);
    EXPECT_EQ(instance.columns, 5);
    EXPECT_EQ(instance.graph.n, 25);
}

TEST(QaplibInput, RefusesWhatIsNoGridInstance) {
    // Opposite corners of a 2 x 2 grid are 2 apart, so a matrix with 1 between all pairs cannot be
    // its distances.
    const std::string notGrid = "0 1 1 1\n1 0 1 1\n1 1 0 1\n1 1 1 0\n";  // a complete graph's distances
    const std::string flow4 = "0 1 0 0\n1 0 1 0\n0 1 0 1\n0 0 1 0\n";
    const std::string grid2x2 = "0 1 1 2\n1 0 2 1\n1 2 0 1\n2 1 1 0\n";
    struct Case {
        std::string text, message;
    };
    // Each message is a fragment to be found in the error. Size 4 calls for 2 x 16 = 32 numbers:
    // the 7 in the second case is one too many, and the third case has 16 + 2 = 18.
    const Case cases[] = {
        {"4\n" + notGrid + flow4, "neither matrix is the grid distance"},
        {"4\n" + grid2x2 + flow4 + "7\n", "more numbers than the two 4 x 4 matrices"},
        {"4\n" + grid2x2 + "0 1\n", "18 numbers after the size 4"},
        {"4.5\n" + grid2x2 + flow4, "starts with its size, a whole number"},
        {"4\n" + grid2x2 + "0 -1 0 0\n-1 0 1 0\n0 1 0 1\n0 0 1 0\n", "is negative"},
        {"4\n" + grid2x2 + "0 x 0 0\n1 0 1 0\n0 1 0 1\n0 0 1 0\n", "expected a number of the matrices, found 'x'"},
        {"", "empty"},
    };
    // A case that is accepted is recorded as a failure and the loop goes on, so one run reports
    // every bad case.
    for (const Case& c : cases) {
        const InputSource source{"t.dat", c.text};
        try {
            readQaplib(source);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // Detection must turn down a size followed by one matrix (16 numbers of 32), a named edge
    // list, and a size with nothing after it.
    EXPECT_FALSE(looksLikeQaplib({"t", "4\n" + grid2x2}));
    EXPECT_FALSE(looksLikeQaplib({"t", "a b 1\nb c 2\n"}));
    EXPECT_FALSE(looksLikeQaplib({"t", "1\n"}));
}

// The name with a blank in it makes the pin file use quotes. The count n is set by hand and has to
// match the names.
GraphInput threeNodes() {
    GraphInput graph;
    graph.names = {"a", "New York", "c"};
    graph.n = 3;
    return graph;
}

// Pins come back in the order of the file, not of the nodes: "New York", node 1, is first. The
// text also mixes in comments, an empty line and tabs, none of which may yield a pin.
TEST(PinFile, ReadsNamesRowsAndColumns) {
    const InputSource source{"pins.txt", "# pins\n\"New York\" 1 2\n\na\t0\t0   # corner\n"};
    const std::vector<Pin> pins = readPins(source, threeNodes(), 2, 3);
    // Stops the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].node, 1);
    EXPECT_EQ(pins[0].row, 1);
    EXPECT_EQ(pins[0].column, 2);
    EXPECT_EQ(pins[1].node, 0);
    EXPECT_EQ(pins[1].column, 0);
}

TEST(PinFile, RefusesBadLinesWithTheirPosition) {
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"a 0\n", "pins.txt:1:1: expected 'name row column'"},
        {"a 0 0\nzz 1 1\n", "pins.txt:2:1: 'zz' is no node of the graph"},
        {"a 2 0\n", "pins.txt:1:3: row 2 is outside the grid, whose rows are 0 to 1"},
        {"a 0 -1\n", "column -1 is outside the grid"},
        {"a 0 1.5\n", "expected the column as a whole number, found '1.5'"},
        {"a 0 0\n\na 1 1\n", "pins.txt:3:1: 'a' is pinned already, on line 1"},
        {"a 0 0\nc 0 0\n", "pins.txt:2:3: cell 0 0 is taken already by the pin on line 1"},
        {"x\x01y 0 0\n", "'x\\x01y' is no node"},
    };
    for (const Case& c : cases) {
        try {
            readPins({"pins.txt", c.text}, threeNodes(), 2, 3);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(GridText, ReadsRowsByColumnsOrASide) {
    struct Case {
        const char* text;
        int rows, columns;
    };
    // The third text has the UTF-8 multiplication sign as its separator. Its literal is split
    // because a hex escape takes in every hex digit that follows, and the 9 would become part of
    // it. A lone 7 means a square, 7 x 7.
    for (const Case& c : {Case{"5x6", 5, 6}, Case{"5X6", 5, 6}, Case{"16\xC3\x97" "9", 16, 9}, Case{"7", 7, 7}}) {
        const GridChoice grid = parseGridChoice(c.text);
        EXPECT_EQ(grid.rows, c.rows) << c.text;
        EXPECT_EQ(grid.columns, c.columns) << c.text;
    }
    // In the last text each side fits a 32-bit int, but the product, 65536 * 65536 = 2^32 cells,
    // does not.
    for (const char* bad : {"", "x", "5x", "x6", "0x6", "5x0", "-5", "5x6x7", "2.5", "5 x 6", "65536x65536"})
        EXPECT_THROW(parseGridChoice(bad), std::invalid_argument) << bad;
}

TEST(FormatDetection, QaplibByItsSizeAloneOnTheFirstLineOrItsExtension) {
    // Four numbers, one whole matrix of size 2; an instance needs it twice, 8 numbers after the
    // size.
    const std::string twoByOne = "0 1\n1 0\n";
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        std::string format;
    };
    // The extension wins even when the numbers are too few, as in q.dat. Without it both the count
    // and a size alone on its line matter: "1 2 3" has the 1 + 2 x 1^2 = 3 numbers of an instance
    // of size 1, yet it is an edge. The last case has its size alone but only 4 of the 8 numbers.
    const Case cases[] = {
        {"an instance without extension", "q", "2\n\n" + twoByOne + "\n" + twoByOne, "qaplib"},
        {"the .dat extension decides", "q.dat", "2\n0 1\n", "qaplib"},
        // Nine numbers, as 1 + 2 x 2^2, but on lines of three: an edge list.
        {"edges of three numbers", "e", "2 1 3\n1 2 1\n0 1 1\n", "edges"},
        {"a single edge", "e", "1 2 3\n", "edges"},
        // A matrix's first entry is its zero diagonal, never a size.
        {"a 3 x 3 matrix", "m", "0 1 1\n1 0 1\n1 1 0\n", "matrix"},
        {"a size and too few numbers", "e", "2\n0 1\n1 0\n", "edges"},
    };
    for (const Case& c : cases) EXPECT_EQ(detectFormat({c.file, c.text}), c.format) << c.name;
}

}  // namespace
}  // namespace gridlp::cli
