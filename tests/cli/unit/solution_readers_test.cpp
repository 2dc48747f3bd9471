// Solution files as HiGHS, CBC and GLPK really write them, made by running
// each solver in the test on a model of our own, then read back: the layout
// must be valid and cost the optimum found by exhaustive search. Damaged
// copies of the same files must fail with a message that says what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "gridlp/gridlp.h"
#include "solving/layout.h"
#include "solving/model_columns.h"
#include "solving/solution_readers.h"

namespace gridlp::cli {
namespace {

// The shell's own lookup decides, through its exit status. The name goes into the command
// unquoted, so it must be a plain word.
bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// Binary mode keeps the bytes as the solver wrote them. A file that cannot be opened gives an
// empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Nodes are named by their index, which is why the error messages expected below can say "node 0".
// Each edge weighs 1, so costs are whole numbers.
GraphInput graphOf(int n, const std::vector<std::pair<int, int>>& edges) {
    GraphInput graph;
    graph.n = n;
    for (int v = 0; v < n; ++v) graph.names.push_back(std::to_string(v));
    for (const auto& [i, j] : edges) graph.edges.push_back({i, j, 1.0});
    return graph;
}

// Least cost over every placement of the nodes on distinct cells.
double bruteForceOptimum(const GraphInput& graph) {
    // Cells are numbered row by row, so cell / side is the row and cell % side the column.
    const int side = gridlp_grid_side(graph.n);
    std::vector<int> cellOf(static_cast<std::size_t>(graph.n), -1);
    std::vector<bool> used(static_cast<std::size_t>(side * side), false);
    double best = INFINITY;
    // Places node v on every free cell in turn and recurses to the next node; a std::function is
    // used because the lambda calls itself. Five nodes on 16 cells make 16 * 15 * 14 * 13 * 12 =
    // 524160 placements, so graphs here must stay small.
    std::function<void(int)> place = [&](int v) {
        if (v == graph.n) {
            double cost = 0.0;
            for (const GraphEdge& edge : graph.edges) {
                if (edge.weight < 0.5) continue;
                const int a = cellOf[edge.u], b = cellOf[edge.v];
                // The distance is the row difference plus the column difference: on side 4, cells
                // 1 and 6 are (0,1) and (1,2), 2 apart.
                cost += edge.weight * (std::abs(a / side - b / side) + std::abs(a % side - b % side));
            }
            best = std::min(best, cost);
            return;
        }
        for (int cell = 0; cell < side * side; ++cell) {
            if (used[cell]) continue;
            used[cell] = true, cellOf[v] = cell;
            place(v + 1);
            // Only the mark is undone; cellOf[v] is overwritten before a full placement is read
            // again.
            used[cell] = false;
        }
    };
    place(0);
    return best;
}

// Gives each test a fresh directory for its models, solver output and log. A test writes a model
// with writeModel, passes a command to solve, and hands the text it returns to the readers.
class SolverFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/gridlp-readers-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and holds
        // the real name only after the call.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + directory_ + "'").c_str()); }

    std::string path(const std::string& name) const { return directory_ + "/" + name; }

    // Returns the model's path. The file name depends on the dialect alone, so a second model in
    // the same dialect replaces the first. The fill choice goes both to the options and to the
    // weight matrix, which must agree. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    std::string writeModel(const GraphInput& graph, bool fillGrid, int dialect) {
        gridlp_options options;
        gridlp_default_options(&options);
        options.fillGrid = fillGrid;
        options.dialect = dialect;
        const std::string model = path(dialect == GRIDLP_DIALECT_PORTABLE ? "portable.lp" : "exact.lp");
        gridlp_report report{};
        const std::vector<double> weights = weightMatrix(graph, fillGrid, "test graph");
        EXPECT_EQ(gridlp_write_model(weights.data(), graph.n, graph.n, &options, model.c_str(), &report),
                  GRIDLP_OK)
            << report.message;
        return model;
    }

    // Runs a solver command quietly; the file it writes is the test input.
    std::string solve(const std::string& command, const std::string& output) {
        // The redirection is appended to the command, so the command must be a single one without
        // redirections of its own. The log is shown only if the exit status is not 0.
        const int status = std::system((command + " > '" + path("solver.log") + "' 2>&1").c_str());
        EXPECT_EQ(status, 0) << command << "\n" << readFile(path("solver.log"));
        return readFile(output);
    }

    std::string directory_;
};

// One solver and output format: program is what must be on PATH, format is what the file must be
// recognised as, and portable selects the dialect of the model written for it. GLPK appears twice,
// since its two outputs are read differently.
struct SolverCase {
    const char* name;
    const char* program;
    SolutionFormat format;
    bool portable;
    // The command for model and solution paths.
    std::function<std::string(const std::string&, const std::string&)> command;
};

// The HiGHS command captures its two paths by value, because the returned cases outlive these
// local strings.
std::vector<SolverCase> solverCases() {
    const std::string script = GRIDLP_TEST_HIGHS_SCRIPT;
    const std::string modules = GRIDLP_TEST_NODE_MODULES;
    return {
        {"HiGHS solution file", "node", SolutionFormat::Highs, false,
         [=](const std::string& model, const std::string& out) {
             return "node '" + script + "' '" + model + "' '" + out + "' --modules '" + modules + "'";
         }},
        {"CBC solu file", "cbc", SolutionFormat::Cbc, true,
         [](const std::string& model, const std::string& out) { return "cbc '" + model + "' solve solu '" + out + "'"; }},
        {"GLPK printable output", "glpsol", SolutionFormat::GlpkPrint, true,
         [](const std::string& model, const std::string& out) { return "glpsol --lp '" + model + "' -o '" + out + "'"; }},
        {"GLPK raw output", "glpsol", SolutionFormat::GlpkRaw, true,
         [](const std::string& model, const std::string& out) {
             return "glpsol --lp '" + model + "' --write '" + out + "'";
         }},
    };
}

// HiGHS is run by a script under node, so for that case it is node that is looked for. A case
// whose program is absent is passed over, not failed.
bool available(const SolverCase& c) {
    return onPath(c.program);
}

// The value of column `name` rewritten in a file of the given format.
std::string withValue(std::string text, SolutionFormat format, const ModelColumns& columns, const std::string& name,
                      const std::string& value) {
    // Goes through the file line by line and replaces only the line of the wanted column, so the
    // damaged copy otherwise keeps the solver's own text. Each format has its own test for that
    // line, by word count and by the place of the name or number.
    std::istringstream in(text);
    std::string line, out;
    bool done = false;
    long rawIndex = -1;
    if (format == SolutionFormat::GlpkRaw) {
        // The raw format identifies columns by number only. The "s mip" line holds the row and
        // column counts, and the column count tells which model was written, the plain or the
        // filled one, and so which list of names applies. The 7 skips the newline and "s mip ".
        const long count = [&] {
            const std::size_t s = text.find("\ns mip ");
            long rows = 0, cols = 0;
            std::sscanf(text.c_str() + s + 7, "%ld %ld", &rows, &cols);
            return cols;
        }();
        // GLPK numbers columns from 1, hence the + 1. Without a list the index stays -1, which
        // matches no line.
        if (const auto list = columns.namesFor(count))
            rawIndex = std::find(list->begin(), list->end(), name) - list->begin() + 1;
    }
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (format == SolutionFormat::Highs && parts.size() == 2 && parts[0] == name) {
            line = name + " " + value, done = true;
        } else if (format == SolutionFormat::GlpkPrint && parts.size() >= 4 && parts[1] == name) {
            line = parts[0] + " " + name + " * " + value + " 0 1", done = true;
        } else if (format == SolutionFormat::GlpkRaw && parts.size() == 3 && parts[0] == "j" &&
                   std::stol(parts[1]) == rawIndex) {
            line = "j " + parts[1] + " " + value, done = true;
        } else if (format == SolutionFormat::Cbc && parts.size() == 4 && parts[1] == name) {
            // Leaving the line out mimics how CBC shows a zero, so the reader meets the form it
            // would get from the solver.
            if (value == "0") continue;  // CBC lists nonzero columns only
            line = parts[0] + " " + name + " " + value + " 0", done = true;
        }
        out += line + "\n";
    }
    // A column that was zero has no line to rewrite in a CBC file, so putting a node on a new cell
    // needs a line of its own; 999 merely fills the place of the column number.
    if (!done && format == SolutionFormat::Cbc) out += "999 " + name + " " + value + " 0\n";
    return out;
}

// Builds the model's column name for node v on a cell: node 1 at row 2, column 3 is x_1_2_3. It
// has to match the names in the written model, or withValue finds no line to change.
std::string cellName(int v, const Cell& cell) {
    return "x_" + std::to_string(v) + "_" + std::to_string(cell.row) + "_" + std::to_string(cell.column);
}

// Runs the whole chain for every solver at hand: write the model, solve it, recognise the format,
// read the values and turn them into a layout. The optimum comes from exhaustive search, so an
// error shared by the model and the reader would still show.
TEST_F(SolverFiles, EachSolversFileReadsBackAsAnOptimalLayout) {
    // The house graph, and a graph whose model fills the grid (GLPK's raw
    // file then has the dummy columns and must still map its numbers right).
    const struct {
        const char* name;
        GraphInput graph;
        bool fillGrid;
    } graphs[] = {
        {"house", graphOf(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}}), false},
        {"path of four, filled", graphOf(4, {{0, 1}, {1, 2}, {2, 3}}), true},
    };
    // Counts the files checked, so that the test is skipped only when no solver ran; a single one
    // is enough for it to count.
    int solved = 0;
    for (const auto& g : graphs) {
        // The search is slow and does not depend on the solver, so it runs once per graph. The
        // house costs 7: its square takes 4, and node 4 can be at distance 1 from only one of
        // nodes 2 and 3, which adds 1 + 2.
        const double optimum = bruteForceOptimum(g.graph);
        for (const SolverCase& c : solverCases()) {
            if (!available(c)) continue;
            SCOPED_TRACE(std::string(g.name) + ", " + c.name);
            const std::string model =
                writeModel(g.graph, g.fillGrid, c.portable ? GRIDLP_DIALECT_PORTABLE : GRIDLP_DIALECT_EXACT);
            const std::string file = path("solution");
            const std::string text = solve(c.command(model, file), file);
            // An ASSERT, since reading the text in a wrong format would only bury the cause under
            // later errors.
            ASSERT_EQ(detectSolutionFormat(text), c.format) << text.substr(0, 200);
            const SolverSolution solution = readSolution(text, c.format, file, portableModelColumns(g.graph));
            EXPECT_EQ(solution.status, SolveStatus::Optimal) << solution.statusText;
            ASSERT_TRUE(solution.objective);
            // The objective is a number printed by the solver and may be off by rounding. The
            // layout's cost is summed from whole weights and distances, so the check on it below
            // is exact.
            EXPECT_NEAR(*solution.objective, optimum, 1e-6);
            const Layout layout = layoutFromSolution(solution, g.graph);
            EXPECT_EQ(layoutCost(layout, g.graph), optimum);
            ++solved;
        }
    }
    if (solved == 0) GTEST_SKIP() << "none of node, cbc and glpsol is on PATH";
}

// The reader must report infeasibility from the solver's status. It gets no column names here, so
// a raw GLPK file has to yield its status without them.
TEST_F(SolverFiles, AFileWithoutSolutionSaysWhy) {
    // A model with no feasible point: x_0_0_0 is binary but must be 2.
    const std::string model = path("infeasible.lp");
    // The temporary stream is closed at the end of this statement, so the model is complete before
    // a solver opens it.
    std::ofstream(model) << "Minimize\n+ x_0_0_0\nSubject To\n+ x_0_0_0 >= 2\nBinaries\nx_0_0_0\nEnd\n";
    for (const SolverCase& c : solverCases()) {
        if (!available(c)) continue;
        SCOPED_TRACE(c.name);
        const std::string file = path("solution");
        const SolverSolution solution = readSolution(solve(c.command(model, file), file), c.format, file);
        EXPECT_FALSE(solution.hasLayout());
        EXPECT_EQ(solution.status, SolveStatus::Infeasible) << solution.statusText;
    }
}

// The file does hold values and an objective, but they belong to the relaxation. Taking them for a
// layout would report a cost that no placement has.
TEST_F(SolverFiles, CbcStoppedBeforeAnIntegerPointGivesNoLayout) {
    // Without heuristics, cuts or branching CBC stops at the root with the
    // relaxation's fractional values in its file.
    if (!onPath("cbc")) GTEST_SKIP() << "cbc is not on PATH";
    const GraphInput house = graphOf(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}});
    const std::string model = writeModel(house, false, GRIDLP_DIALECT_PORTABLE);
    const std::string file = path("solution");
    const std::string text = solve("cbc '" + model + "' heur off cuts off maxN 0 solve solu '" + file + "'", file);
    ASSERT_NE(text.find("no integer solution"), std::string::npos) << text.substr(0, 200);
    const SolverSolution solution = readSolution(text, SolutionFormat::Cbc, file, portableModelColumns(house));
    EXPECT_EQ(solution.status, SolveStatus::NoSolution) << solution.statusText;
    // The node limit of 0 ended the run, so the missing layout says nothing about feasibility; the
    // flag is what tells this from an infeasible model.
    EXPECT_TRUE(solution.stoppedByLimit);
    // The objective is left empty although the head states one, because it is the relaxation's
    // value and not the cost of a layout.
    EXPECT_FALSE(solution.objective);
}

// Starts from a file that reads back well and then damages it, so each failure can be put down to
// the damage. A truncated file must fail in readSolution, whereas the well-formed files with wrong
// values must pass it and fail in layoutFromSolution.
TEST_F(SolverFiles, DamagedFilesFailWithAClearError) {
    const GraphInput graph = graphOf(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}});
    const ModelColumns columns = portableModelColumns(graph);
    for (const SolverCase& c : solverCases()) {
        if (!available(c)) continue;
        SCOPED_TRACE(c.name);
        const std::string file = path("solution");
        const std::string text =
            solve(c.command(writeModel(graph, false, c.portable ? GRIDLP_DIALECT_PORTABLE : GRIDLP_DIALECT_EXACT), file),
                  file);
        const Layout layout = layoutFromSolution(readSolution(text, c.format, file, columns), graph);
        const Cell home = layout.cells[0];
        // A lambda lets the search leave both loops at once with the first free cell. Five nodes
        // on 16 cells leave 11 free, so one is found. The grid is square, which is why columns
        // bounds the rows too.
        const Cell spare = [&] {  // a cell no node holds
            for (int r = 0; r < layout.columns; ++r)
                for (int col = 0; col < layout.columns; ++col)
                    if (std::find(layout.cells.begin(), layout.cells.end(), Cell{r, col}) == layout.cells.end())
                        return Cell{r, col};
            return Cell{};
        }();

        // Cut off in the middle of the file.
        try {
            // The text is halved by bytes, so the cut may fall within a line; the error must name
            // the file and a place in it.
            readSolution(text.substr(0, text.size() / 2), c.format, file, columns);
            ADD_FAILURE() << "a truncated file was accepted";
        } catch (const SolutionError& error) {
            EXPECT_NE(std::string(error.what()).find(file + ":"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("cut short"), std::string::npos) << error.what();
        }

        // The first case leaves node 0's own cell at 1 and sets a free one as well. The last
        // clears node 1's cell before setting node 0's, since otherwise node 1 would be on two
        // cells and a different message would come.
        const struct {
            const char* name;
            std::string text;
            const char* message;
        } damaged[] = {
            {"node 0 on a second cell", withValue(text, c.format, columns, cellName(0, spare), "1"),
             "puts node 0 on 2 cells"},
            {"node 0 on no cell", withValue(text, c.format, columns, cellName(0, home), "0"), "puts node 0 on no cell"},
            {"node 1 moved onto node 0",
             withValue(withValue(text, c.format, columns, cellName(1, layout.cells[1]), "0"), c.format, columns,
                       cellName(1, home), "1"),
             "puts node 0 and node 1 on the same cell"},
        };
        for (const auto& d : damaged) {
            SCOPED_TRACE(d.name);
            // Stands outside the try block on purpose: these files are well formed, so an error
            // from reading them fails the test instead of passing for the expected one.
            const SolverSolution solution = readSolution(d.text, c.format, file, columns);
            try {
                layoutFromSolution(solution, graph);
                ADD_FAILURE() << "accepted as a layout";
            } catch (const LayoutError& error) {
                EXPECT_NE(std::string(error.what()).find(d.message), std::string::npos) << error.what();
            }
        }
    }
}

TEST(SolutionFiles, AGlpkRawFileOfAnotherModelIsRefused) {
    // The house on its 4 x 4 grid: 5 nodes on 16 cells and 10 pairs, or
    // filled, 16 nodes on 16 cells and the same 10 pairs.
    const GraphInput house = graphOf(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}});
    // That makes 90 and 266 columns, the only two counts that fit this graph. The cases try 89, 91
    // and 267, and then 90 with no graph, where even a right count cannot be given names.
    const long plain = 5 * 16 + 10, filled = 16 * 16 + 10;
    const struct {
        const char* name;
        long columns;
        ModelColumns model;
    } cases[] = {
        {"one column short", plain - 1, portableModelColumns(house)},
        {"one column more", plain + 1, portableModelColumns(house)},
        {"one more than filled", filled + 1, portableModelColumns(house)},
        {"no graph to name the columns", plain, ModelColumns{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count stands on the second line, after the comment line, which is why the error must
        // begin with "raw.sol:2".
        const std::string text = "c Problem:\ns mip 0 " + std::to_string(c.columns) + " o 6\nj 1 1\ne o f\n";
        try {
            readSolution(text, SolutionFormat::GlpkRaw, "raw.sol", c.model);
            ADD_FAILURE() << "accepted";
        } catch (const SolutionError& error) {
            EXPECT_EQ(std::string(error.what()), "raw.sol:2: the file has " + std::to_string(c.columns) +
                                                     " columns, which is no model of this graph: give the graph "
                                                     "the model was written for");
        }
    }
}

// The status comes from the head line alone: the same fractional values follow every head, and
// under "Optimal" the result is still Optimal.
TEST(SolutionFiles, CbcStatusLinesSayWhetherTheValuesAreALayout) {
    // Under each head, the values of a relaxation or of an integer point.
    const std::string values = "      0 x_0_0_0 0.5 0\n      1 x_0_0_1 0.5 0\n";
    // A stop with an objective of 173 is Feasible. It becomes NoSolution when the head says that
    // no integer solution was found, or when the objective is 1e+50 without such a note. The limit
    // flag is set for each "Stopped" head whatever the reason, time, iterations or ctrl-c.
    const struct {
        const char* head;
        SolveStatus status;
        bool stoppedByLimit;
    } cases[] = {
        {"Optimal - objective value 7.00000000", SolveStatus::Optimal, false},
        {"Stopped on time - objective value 173.00000000", SolveStatus::Feasible, true},
        {"Stopped on time (no integer solution - continuous used) - objective value 69.66666667",
         SolveStatus::NoSolution, true},
        {"Stopped on iterations (no integer solution - continuous used) - objective value 12.5",
         SolveStatus::NoSolution, true},
        {"Stopped on ctrl-c (no integer solution - continuous used) - objective value 12.5", SolveStatus::NoSolution,
         true},
        {"Stopped on time - objective value 1e+50", SolveStatus::NoSolution, true},
        {"Infeasible - objective value 0.00000000", SolveStatus::Infeasible, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const SolverSolution solution = readSolution(std::string(c.head) + "\n" + values, SolutionFormat::Cbc, "cbc.sol");
        EXPECT_EQ(solution.status, c.status) << solution.statusText;
        EXPECT_EQ(solution.stoppedByLimit, c.stoppedByLimit);
    }
}

// Recognition goes by the opening text. GLPK's two outputs differ here only in the "c " before
// each line, so neither may be taken for the other.
TEST(SolutionFiles, AreRecognisedOnlyByTheirOwnHeads) {
    // A model file and an empty text must give no format at all, so that the caller can tell them
    // from a solution file.
    const struct {
        const char* head;
        std::optional<SolutionFormat> format;
    } cases[] = {
        {"Model status\nOptimal\n", SolutionFormat::Highs},
        {"Optimal - objective value 7.00000000\n", SolutionFormat::Cbc},
        {"Problem:    \nRows:       65\n", SolutionFormat::GlpkPrint},
        {"c Problem:    \nc Rows:       65\n", SolutionFormat::GlpkRaw},
        {"Minimize\n+ d_0_1\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(detectSolutionFormat(c.head), c.format) << c.head;
}

}  // namespace
}  // namespace gridlp::cli
