// The model on a grid of the caller's own: for a table of small graphs,
// rectangles and pin sets, the least cost over the layouts that meet every
// row of the model must be the least cost over all layouts on that grid with
// those pins, and every row must hold at such an optimal layout. Bad shapes
// and pins are refused, and gridlp_orient_start keeps to the rows' symmetries.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "gridlp/gridlp.h"
#include "gridlp/layout_search.h"
#include "support/lp_rows.h"
#include "support/model_text.h"
#include "support/portable_equivalence.h"

namespace {

using gridlp::testing::LpRow;
using gridlp::testing::Matrix;

// A node held on one cell, with row and column counted from 0. The library takes the cell as row *
// columns + column, so on 2 x 3 row 1, column 2 is cell 5.
struct Pin {
    int node, row, column;
};

struct Shape {
    int rows, columns;
};

struct Written {
    int status = -1;
    std::string text;
    gridlp_report report{};
};

// Lets the library write into an in-memory file and reads the result back as a string. The row
// stride passed is matrix.n, so the values must lie without padding.
Written writeModel(const Matrix& matrix, const gridlp_options& options) {
    Written written;
    const int fd = ::memfd_create("grid-model", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    written.status = gridlp_write_model_fd(matrix.values.data(), matrix.n, matrix.n, &options, fd, &written.report);
    // Seeking to the end returns the file's size. The pread that follows takes its own offset 0,
    // so it needs no seek back to the start.
    written.text.resize(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
    EXPECT_EQ(::pread(fd, written.text.data(), written.text.size(), 0), static_cast<ssize_t>(written.text.size()));
    ::close(fd);
    return written;
}

// The grid and its pins as the library takes them.
struct GridArgument {
    // The grid points into these two vectors, so the object must outlive each call that uses it,
    // and a copy's grid would still point into the object it was copied from.
    std::vector<int> nodes, cells;
    gridlp_grid grid{};

    GridArgument(Shape shape, const std::vector<Pin>& pins) {
        for (const Pin& pin : pins) nodes.push_back(pin.node), cells.push_back(pin.row * shape.columns + pin.column);
        grid = {shape.rows, shape.columns, static_cast<int>(pins.size()), nodes.data(), cells.data()};
    }
};

double cost(const Matrix& matrix, Shape shape, const std::vector<int>& cells) {
    double total = 0.0;
    for (int i = 0; i < matrix.n; ++i)
        for (int j = i + 1; j < matrix.n; ++j) {
            const double w = matrix.values[static_cast<std::size_t>(i) * matrix.n + j];
            if (!(w >= 0.5)) continue;
            total += w * (std::abs(cells[i] / shape.columns - cells[j] / shape.columns) +
                          std::abs(cells[i] % shape.columns - cells[j] % shape.columns));
        }
    return total;
}

// Every placement of the real nodes on distinct cells that keeps the pins.
std::vector<std::vector<int>> placements(int nodes, Shape shape, const std::vector<Pin>& pins) {
    const int cellCount = shape.rows * shape.columns;
    std::vector<int> pinned(static_cast<std::size_t>(nodes), -1);
    for (const Pin& pin : pins) pinned[pin.node] = pin.row * shape.columns + pin.column;
    std::vector<std::vector<int>> all;
    std::vector<int> cells(static_cast<std::size_t>(nodes), -1);
    std::vector<bool> used(static_cast<std::size_t>(cellCount), false);
    // The pinned cells are taken before the search starts; otherwise a free node with a lower
    // index could be put on the cell of a pin that comes later.
    for (const int cell : pinned)
        if (cell >= 0) used[cell] = true;
    // Places node v and then the nodes after it, one level of recursion per node, and stores the
    // layout once v reaches the node count. Four nodes on 2 x 3 give 6 * 5 * 4 * 3 = 360 layouts,
    // or 60 with one of them pinned. It is a std::function because the lambda calls itself by
    // name.
    std::function<void(int)> place = [&](int v) {
        if (v == nodes) return all.push_back(cells);
        if (pinned[v] >= 0) {
            cells[v] = pinned[v];
            return place(v + 1);
        }
        for (int cell = 0; cell < cellCount; ++cell) {
            if (used[cell]) continue;
            used[cell] = true, cells[v] = cell;
            place(v + 1);
            // The cell is released after the recursive call so that the next choice for this node
            // starts from the same state. cells[v] needs no reset, as it is overwritten before a
            // layout is stored again.
            used[cell] = false;
        }
    };
    place(0);
    return all;
}

// x_v_r_c and d_i_j at a layout of all nodes (dummy nodes on the free cells
// in row-major order, lowest index first, the one order the twin rows keep).
gridlp::testing::Valuation valuesAt(const std::vector<int>& realCells, Shape shape, int totalNodes) {
    std::vector<int> cells = realCells;
    std::vector<bool> used(static_cast<std::size_t>(shape.rows * shape.columns), false);
    for (const int cell : cells) used[cell] = true;
    // Free cells are appended in rising order, so the first one goes to node realCells.size(). The
    // loop adds nothing when totalNodes equals the number of cells passed in, and it stays on the
    // grid as long as totalNodes is at most rows * columns.
    for (int cell = 0; static_cast<int>(cells.size()) < totalNodes; ++cell)
        if (!used[cell]) cells.push_back(cell);
    // The lambda outlives this function, so it takes copies of cells and shape.
    return [cells, shape](const std::string& name) {
        int a = 0, b = 0, c = 0;
        if (std::sscanf(name.c_str(), "x_%d_%d_%d", &a, &b, &c) == 3)
            return cells.at(a) == b * shape.columns + c ? 1.0 : 0.0;
        if (std::sscanf(name.c_str(), "d_%d_%d", &a, &b) == 2)
            return static_cast<double>(std::abs(cells.at(a) / shape.columns - cells.at(b) / shape.columns) +
                                       std::abs(cells.at(a) % shape.columns - cells.at(b) % shape.columns));
        // A name of neither form means the rows hold a variable this function cannot place, so the
        // test fails and names it instead of going on with a made-up value.
        ADD_FAILURE() << "unknown variable " << name;
        return std::numeric_limits<double>::quiet_NaN();
    };
}

Matrix pathOfFour() {
    Matrix m(4);
    m.edge(0, 1), m.edge(1, 2), m.edge(2, 3);
    return m;
}
Matrix completeFour() {
    Matrix m(4);
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) m.edge(i, j);
    return m;
}
Matrix cycleOfFive() {
    Matrix m(5);
    for (int i = 0; i < 5; ++i) m.edge(i, (i + 1) % 5);
    return m;
}
Matrix squarePlusIsolated() {
    Matrix m(5);
    m.edge(0, 1), m.edge(1, 2), m.edge(2, 3), m.edge(3, 0);
    return m;
}
// The weights are all multiples of 0.25, so costs built from them are exact in a double and can be
// compared for equality. The smallest is 0.5, which still counts as an edge.
Matrix weightedFive() {
    Matrix m(5);
    m.edge(0, 1, 2.5), m.edge(1, 2, 0.75), m.edge(2, 3, 1), m.edge(3, 4, 3), m.edge(0, 4, 0.5), m.edge(1, 3, 1.25);
    return m;
}

// For each graph, shape and pin set, the layouts are listed with their costs, and the model's rows
// are then tried on them from the cheapest up. The rows may forbid many optimal layouts, mirror
// images for example, as long as one of them is left.
TEST(GridModel, KeepsTheOptimumOfEveryShapeAndPinSet) {
    const std::vector<std::pair<const char*, Matrix>> graphs = {
        {"path of four", pathOfFour()},       {"K4", completeFour()},
        {"cycle of five", cycleOfFive()},     {"square plus isolated node", squarePlusIsolated()},
        {"weighted five", weightedFive()},
    };
    const std::vector<Shape> shapes = {{2, 3}, {2, 4}, {3, 4}, {1, 5}, {3, 3}};
    // No pin; one in the middle (kept by some symmetries); two at opposite
    // corners (kept by the square's diagonal reflection only).
    const auto pinSets = [](Shape s) {
        // The middle rounds towards the top left: (1, 1) on 3 x 3, but (0, 1) on 2 x 4. Nodes 1
        // and 3 take the corners and exist in all the graphs, the smallest of which has four
        // nodes.
        return std::vector<std::vector<Pin>>{
            {}, {{0, (s.rows - 1) / 2, (s.columns - 1) / 2}}, {{1, 0, 0}, {3, s.rows - 1, s.columns - 1}}};
    };
    struct Mode {
        int cutMode;
        int fillGrid;
    };
    for (const auto& [name, matrix] : graphs) {
        for (const Shape shape : shapes) {
            if (shape.rows * shape.columns < matrix.n) continue;
            for (const std::vector<Pin>& pins : pinSets(shape)) {
                const std::vector<std::vector<int>> layouts = placements(matrix.n, shape, pins);
                std::vector<std::pair<double, std::size_t>> byCost;
                // The index in the pair breaks ties in cost, so the layouts are tried in a fixed
                // order.
                for (std::size_t k = 0; k < layouts.size(); ++k) byCost.push_back({cost(matrix, shape, layouts[k]), k});
                std::sort(byCost.begin(), byCost.end());
                for (const Mode mode : {Mode{2, 0}, Mode{2, 1}, Mode{0, 0}}) {
                    const std::string label = std::string(name) + " on " + std::to_string(shape.rows) + " x " +
                                              std::to_string(shape.columns) + ", " + std::to_string(pins.size()) +
                                              " pins, cutMode " + std::to_string(mode.cutMode) +
                                              (mode.fillGrid ? ", filled" : "");
                    // options.grid points into this object, so it has to live until both models
                    // are written.
                    GridArgument argument(shape, pins);
                    gridlp_options options;
                    gridlp_default_options(&options);
                    options.cutMode = mode.cutMode;
                    options.fillGrid = mode.fillGrid;
                    options.grid = &argument.grid;
                    const Written written = writeModel(matrix, options);
                    ASSERT_EQ(written.status, GRIDLP_OK) << label << ": " << written.report.message;
                    // The portable dialect (for CBC and GLPK) states the same rows.
                    options.dialect = GRIDLP_DIALECT_PORTABLE;
                    const Written portable = writeModel(matrix, options);
                    ASSERT_EQ(portable.status, GRIDLP_OK) << label << ": " << portable.report.message;
                    const auto mismatch = gridlp::testing::portableMismatch(written.text, portable.text);
                    EXPECT_FALSE(mismatch) << label << ": " << *mismatch;
                    const auto model = gridlp::testing::splitModel(written.text);
                    ASSERT_TRUE(model) << label;
                    std::vector<LpRow> rows;
                    for (const std::string& line : model->rows) {
                        auto row = gridlp::testing::parseRow(line);
                        ASSERT_TRUE(row) << label << ": " << line;
                        rows.push_back(*row);
                    }
                    // An upper bound limits a layout just as a row does, so it joins the rows to
                    // be checked; without it, a bound set too low would go unnoticed.
                    for (const std::string& line : model->bounds) {
                        if (line.rfind("d_", 0) != 0) continue;  // 1 <= d_i_j holds on distinct cells
                        auto row = gridlp::testing::parseRow(line);
                        ASSERT_TRUE(row) << label << ": " << line;
                        if (row->relation == "<=") rows.push_back(*row);  // d_i_j <= its largest distance
                    }
                    // Only the real nodes' x_v_r_c are expected here, filled grid or not: 4 nodes
                    // on 2 x 3 give 24 names, though the filled grid has 6 nodes.
                    EXPECT_EQ(model->binaries.size(), static_cast<std::size_t>(matrix.n * shape.rows * shape.columns))
                        << label;
                    const int totalNodes = mode.fillGrid ? shape.rows * shape.columns : matrix.n;
                    // The first layout by cost that meets every row must cost the least.
                    bool found = false;
                    // The list is sorted by cost, so the first layout that passes is the cheapest
                    // the rows allow, and the search can stop there.
                    for (const auto& [layoutCost, k] : byCost) {
                        const auto values = valuesAt(layouts[k], shape, totalNodes);
                        const bool holds = std::all_of(rows.begin(), rows.end(),
                                                       [&](const LpRow& row) { return rowHolds(row, values); });
                        if (!holds) continue;
                        EXPECT_EQ(layoutCost, byCost.front().first) << label << ": the rows cut off every optimum";
                        found = true;
                        break;
                    }
                    EXPECT_TRUE(found) << label << ": no layout meets the rows";
                }
            }
        }
    }
}

TEST(GridModel, StatesPinsAndTheRectanglesSymmetries) {
    // A path of three: its ends are twins, so the middle node carries the
    // row against the grid's symmetries, unless a pin frees an end.
    Matrix matrix(3);
    matrix.edge(0, 1), matrix.edge(1, 2);
    struct Case {
        const char* name;
        Shape shape;
        std::vector<Pin> pins;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        // Four symmetries on 2 x 5: node 0 on the top-left quarter, row 0 and columns 0 to 2.
        {"2 x 5", {2, 5}, {}, {"\n+x_1_0_0 +x_1_0_1 +x_1_0_2 =1\n", "-1x_0_1_0 +1x_2_1_0 "}, {}},
        // A pin in the middle of a 3 x 3 keeps all eight: the square's eighth,
        // for node 0, whose twin is pinned; no anchors, no twin rows.
        {"3 x 3, pin in the middle", {3, 3}, {{2, 1, 1}},
         {"\n+ x_2_1_1 = 1\n", "\n+x_0_0_0 +x_0_1_0 +x_0_1_1 =1\n"}, {">= 1\n", "-1x_0_1_0 +1x_2_1_0 "}},
        // A pin in a corner of 2 x 3 keeps only the identity: no rotation row, no anchors.
        {"2 x 3, pin in a corner", {2, 3}, {{1, 0, 0}}, {"+ x_1_0_0 = 1"}, {"=1\n", ">= 1\n"}},
    };
    for (const Case& c : cases) {
        GridArgument argument(c.shape, c.pins);
        gridlp_options options;
        gridlp_default_options(&options);
        options.cutMode = 1, options.optSymmetry = 1;
        options.grid = &argument.grid;
        const Written written = writeModel(matrix, options);
        ASSERT_EQ(written.status, GRIDLP_OK) << c.name << ": " << written.report.message;
        EXPECT_EQ(written.report.iMax, std::max(c.shape.rows, c.shape.columns)) << c.name;
        // The largest distance runs between opposite corners, rows - 1 plus columns - 1, which is
        // 5 on 2 x 5. The newline keeps the number from matching the start of a longer one.
        const std::string bound = " <= " + std::to_string(c.shape.rows + c.shape.columns - 2) + "\n";
        EXPECT_NE(written.text.find("d_0_1" + bound), std::string::npos) << c.name;
        // The columns a solver numbers: every x_v_r_c of the grid and the three d_i_j.
        std::vector<std::string> columns;
        ASSERT_EQ(gridlp_model_columns(matrix.values.data(), 3, 3, &options,
                                       [](const char* name, void* into) {
                                           static_cast<std::vector<std::string>*>(into)->push_back(name);
                                       },
                                       &columns, nullptr),
                  GRIDLP_OK);
        // On 2 x 5 this is 3 * 10 + 3 = 33. Three nodes have three pairs, so the pair 0-2 has its
        // d_0_2 too, although no edge joins it.
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(3 * c.shape.rows * c.shape.columns + 3)) << c.name;
        // On 2 x 5 this is x_2_1_4, a name that would be missing if rows and columns were swapped.
        const std::string lastCell =
            "x_2_" + std::to_string(c.shape.rows - 1) + "_" + std::to_string(c.shape.columns - 1);
        EXPECT_NE(std::find(columns.begin(), columns.end(), lastCell), columns.end()) << c.name;
        // A newline in a searched text ties it to the start or end of a line, so there it cannot
        // match the middle of a longer row.
        for (const std::string& text : c.present) EXPECT_NE(written.text.find(text), std::string::npos) << c.name << ": " << text;
        for (const std::string& text : c.absent) EXPECT_EQ(written.text.find(text), std::string::npos) << c.name << ": " << text;
    }
}

// Three ways to ask for the same grid: no grid at all, a grid of 0 x 0, and the square whose side
// gridlp_grid_side returns. All three must give identical text, with and without filling.
TEST(GridModel, TheDefaultGridGivenOutrightWritesTheSameBytes) {
    const Matrix matrix = weightedFive();
    for (const int fillGrid : {0, 1}) {
        gridlp_options options;
        gridlp_default_options(&options);
        options.fillGrid = fillGrid;
        const Written without = writeModel(matrix, options);
        gridlp_grid empty{0, 0, 0, nullptr, nullptr};
        options.grid = &empty;
        const Written zero = writeModel(matrix, options);
        const int side = gridlp_grid_side(matrix.n);
        gridlp_grid square{side, side, 0, nullptr, nullptr};
        options.grid = &square;
        const Written given = writeModel(matrix, options);
        ASSERT_EQ(without.status, GRIDLP_OK);
        EXPECT_EQ(zero.text, without.text);
        EXPECT_EQ(given.text, without.text);
    }
}

TEST(GridModel, RefusesBadShapesAndPins) {
    // The graph has nodes 0 to 4 and a 2 x 3 grid has cells 0 to 5, so node 5 and cell 6 are the
    // first values out of range.
    struct Case {
        const char* name;
        int rows, columns;
        std::vector<int> nodes, cells;
        const char* message;  // a piece of the message
    };
    // Five nodes.
    const std::vector<Case> cases = {
        {"negative rows", -2, 3, {}, {}, "negative"},
        {"columns 0", 3, 0, {}, {}, "both rows and columns"},
        {"too few cells", 2, 2, {}, {}, "fewer than the 5 nodes"},
        {"pin outside the grid", 2, 3, {0}, {6}, "outside the 2 x 3 grid"},
        {"negative cell", 2, 3, {0}, {-1}, "outside the 2 x 3 grid"},
        {"node pinned twice", 2, 3, {1, 1}, {0, 2}, "pinned twice"},
        {"two pins on one cell", 2, 3, {1, 2}, {4, 4}, "both pinned to cell 4"},
        {"node outside the graph", 2, 3, {5}, {0}, "not a node of the graph"},
        {"negative node", 2, 3, {-1}, {0}, "not a node of the graph"},
    };
    const Matrix matrix = cycleOfFive();
    for (const Case& c : cases) {
        gridlp_grid grid{c.rows, c.columns, static_cast<int>(c.nodes.size()), c.nodes.data(), c.cells.data()};
        gridlp_options options;
        gridlp_default_options(&options);
        options.grid = &grid;
        const Written written = writeModel(matrix, options);
        EXPECT_EQ(written.status, GRIDLP_ERROR_ARGUMENT) << c.name;
        // A refusal has to come before the first byte is written, so that a caller is not left
        // with part of a model.
        EXPECT_TRUE(written.text.empty()) << c.name;
        EXPECT_NE(std::string(written.report.message).find(c.message), std::string::npos)
            << c.name << ": " << written.report.message;
        gridlp_report report{};
        // The other two entry points must turn the same grid down: the column list with the same
        // status, the storage figure with -1 in place of a size.
        EXPECT_EQ(gridlp_model_columns(matrix.values.data(), 5, 5, &options, [](const char*, void*) {}, nullptr,
                                       &report),
                  GRIDLP_ERROR_ARGUMENT)
            << c.name;
        EXPECT_EQ(gridlp_working_storage_bytes_on_grid(5, 1, &grid), -1) << c.name;
    }
}

// The model and the search check a grid with one check: the same bad grid
// gets the same message from both.
TEST(GridModel, TheSearchRefusesABadGridAsTheModelDoes) {
    struct Case {
        const char* name;
        gridlp_grid grid;
        std::vector<int> nodes, cells;
    };
    // The last case leaves the shape at 0 x 0, so the default square applies: side 4 for five
    // nodes, cells 0 to 15, and 16 is the first one outside.
    const std::vector<Case> cases = {
        {"negative columns", {3, -1, 0, nullptr, nullptr}, {}, {}},
        {"rows only", {3, 0, 0, nullptr, nullptr}, {}, {}},
        {"too few cells", {2, 2, 0, nullptr, nullptr}, {}, {}},
        {"pin count negative", {2, 3, -1, nullptr, nullptr}, {}, {}},
        {"pins not given", {2, 3, 2, nullptr, nullptr}, {}, {}},
        {"node outside the graph", {2, 3, 1, nullptr, nullptr}, {7}, {0}},
        {"node pinned twice", {2, 3, 2, nullptr, nullptr}, {3, 3}, {0, 1}},
        {"cell outside", {2, 3, 1, nullptr, nullptr}, {2}, {6}},
        {"two pins on one cell", {2, 3, 2, nullptr, nullptr}, {0, 4}, {5, 5}},
        {"pin off the default square", {0, 0, 1, nullptr, nullptr}, {1}, {16}},
    };
    const Matrix matrix = cycleOfFive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gridlp_grid grid = c.grid;
        // The pointers are set only when the case lists pins. Otherwise they stay null, which the
        // case with a pin count of 2 and no arrays depends on.
        if (!c.nodes.empty()) grid.fixedNodes = c.nodes.data(), grid.fixedCells = c.cells.data();
        gridlp_options options;
        gridlp_default_options(&options);
        options.grid = &grid;
        gridlp_report report{};
        ASSERT_EQ(gridlp_model_columns(matrix.values.data(), 5, 5, &options, [](const char*, void*) {}, nullptr,
                                       &report),
                  GRIDLP_ERROR_ARGUMENT);
        gridlp_search_options searchOptions;
        gridlp_default_search_options(&searchOptions);
        searchOptions.grid = &grid;
        searchOptions.timeLimit = 0.0;
        searchOptions.effort = 100;
        std::vector<int> found(5, -1);
        gridlp_search_report searchReport{};
        ASSERT_EQ(gridlp_search_layout(matrix.values.data(), 5, 5, &searchOptions, found.data(), &searchReport),
                  GRIDLP_ERROR_ARGUMENT);
        // Two empty messages would also compare equal, so there must be a text before the two are
        // compared.
        EXPECT_STRNE(report.message, "");
        EXPECT_STREQ(searchReport.message, report.message);
    }
}

TEST(GridModel, WorkingStorageCountsTheCellsOfTheGrid) {
    gridlp_grid grid{5, 6, 0, nullptr, nullptr};
    // Filling a 5 x 6 grid makes 30 nodes, more than the unfilled 4.
    EXPECT_GT(gridlp_working_storage_bytes_on_grid(4, 1, &grid), gridlp_working_storage_bytes_on_grid(4, 0, &grid));
    // Without a grid the function must agree with the plain one. 5 x 6 and 6 x 5 both have 30
    // cells and so need the same storage, whereas the default square for 4 nodes has 9.
    EXPECT_EQ(gridlp_working_storage_bytes_on_grid(4, 1, nullptr), gridlp_working_storage_bytes(4, 1));
    gridlp_grid other{6, 5, 0, nullptr, nullptr};
    EXPECT_EQ(gridlp_working_storage_bytes_on_grid(4, 1, &grid), gridlp_working_storage_bytes_on_grid(4, 1, &other));
    EXPECT_NE(gridlp_working_storage_bytes_on_grid(4, 1, &grid), gridlp_working_storage_bytes(4, 1));
}

// The start, moved by gridlp_orient_start, meets every row of the model and
// keeps its cost and its pins; a start off a pin is refused.
TEST(GridModel, OrientsAStartOnARectangleWithPins) {
    const Matrix matrix = weightedFive();
    struct Case {
        const char* name;
        Shape shape;
        std::vector<Pin> pins;
        std::vector<int> cells;  // of the real nodes
        int fillGrid;
    };
    // On 1 x 5 the flip takes cell c to 4 - c, which leaves the pin on cell 2 in place. In the
    // last case the diagonal reflection keeps the pins on cells 0 and 8 and takes cell 7 to 5, 5
    // to 7 and 3 to 1.
    const std::vector<Case> cases = {
        // Bottom-right on 3 x 4: the half turn, then a shift, bring it back.
        {"3 x 4", {3, 4}, {}, {11, 10, 6, 7, 5}, 0},
        {"3 x 4 filled", {3, 4}, {}, {11, 10, 6, 7, 5}, 1},
        // 1 x 5 with the middle pinned: only the flip is left.
        {"1 x 5, middle pinned", {1, 5}, {{2, 0, 2}}, {4, 3, 2, 1, 0}, 0},
        // 3 x 3 with opposite corners pinned: only the diagonal reflection.
        {"3 x 3, corners pinned", {3, 3}, {{1, 0, 0}, {3, 2, 2}}, {7, 0, 5, 8, 3}, 1},
    };
    for (const Case& c : cases) {
        GridArgument argument(c.shape, c.pins);
        gridlp_options options;
        gridlp_default_options(&options);
        options.fillGrid = c.fillGrid;
        options.grid = &argument.grid;
        const int cellCount = c.shape.rows * c.shape.columns;
        // Room for one node per cell, as a filled grid gives the dummies a place too. Without
        // filling, just the first matrix.n entries are read.
        std::vector<int> modelCells(static_cast<std::size_t>(cellCount), -1);
        gridlp_report report{};
        ASSERT_EQ(gridlp_orient_start(matrix.values.data(), 5, 5, &options, c.cells.data(), modelCells.data(), &report),
                  GRIDLP_OK)
            << c.name << ": " << report.message;
        const int totalNodes = c.fillGrid ? cellCount : matrix.n;
        const std::vector<int> real(modelCells.begin(), modelCells.begin() + matrix.n);
        // Turns, reflections and shifts change no distance between two nodes, so the costs must be
        // exactly equal.
        EXPECT_EQ(cost(matrix, c.shape, real), cost(matrix, c.shape, c.cells)) << c.name;
        for (const Pin& pin : c.pins) EXPECT_EQ(real[pin.node], pin.row * c.shape.columns + pin.column) << c.name;
        const Written written = writeModel(matrix, options);
        const auto model = gridlp::testing::splitModel(written.text);
        ASSERT_TRUE(model) << c.name;
        std::vector<int> all(modelCells.begin(), modelCells.begin() + totalNodes);
        // In a sorted copy, two nodes on one cell would stand side by side; the original keeps its
        // order by node for the values below.
        std::vector<int> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << c.name;
        // All totalNodes cells are passed in, so valuesAt adds no dummies of its own, and the rows
        // are tested with the dummies where gridlp_orient_start put them.
        const auto values = valuesAt(all, c.shape, totalNodes);
        for (const std::string& line : model->rows) {
            const auto row = gridlp::testing::parseRow(line);
            ASSERT_TRUE(row) << line;
            EXPECT_TRUE(rowHolds(*row, values)) << c.name << ": " << line;
        }
    }

    // Node 2 pinned to the middle of 1 x 5, but the start puts it at the end.
    GridArgument argument({1, 5}, {{2, 0, 2}});
    gridlp_options options;
    gridlp_default_options(&options);
    options.grid = &argument.grid;
    // Entry 2 is cell 4 while the pin asks for cell 2. The five cells are distinct and on the
    // grid, so the pin is the one rule this start breaks.
    const std::vector<int> offPin = {0, 1, 4, 2, 3};
    std::vector<int> modelCells(5, -1);
    gridlp_report report{};
    EXPECT_EQ(gridlp_orient_start(matrix.values.data(), 5, 5, &options, offPin.data(), modelCells.data(), &report),
              GRIDLP_ERROR_ARGUMENT);
    EXPECT_NE(std::string(report.message).find("not on its pin"), std::string::npos) << report.message;
}

}  // namespace
