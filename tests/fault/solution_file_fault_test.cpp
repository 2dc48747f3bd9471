// `gridlp layout` and solution files that are not what they claim: every
// column must be a column of the graph's model, named exactly as the model
// names it, a placement must be 0 or 1, a column given twice must agree with
// itself, and a file far larger than memory is refused without reading it
// in. Each format (HiGHS, CBC, GLPK's listing and its raw file) gets the
// same mutations of one hand-made file for the graph "a b" (two nodes on a
// 3 x 3 grid, a on cell (0, 0), b on (0, 1)).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "child_process.h"

namespace {

using gridlp::fault::ChildOutcome;
using gridlp::fault::ProgramRun;
using gridlp::fault::runProgram;
using gridlp::fault::ScratchDirectory;
using gridlp::fault::writeFile;

using Columns = std::vector<std::pair<std::string, std::string>>;  // name, value as written

// In the order the model first names them (GLPK's raw file numbers them so).
Columns layoutColumns() {
    Columns columns{{"d_0_1", "1"}};
    for (int v = 0; v < 2; ++v)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const bool placed = r == 0 && c == v;
                columns.push_back({"x_" + std::to_string(v) + "_" + std::to_string(r) + "_" + std::to_string(c),
                                   placed ? "1" : "0"});
            }
    return columns;
}

std::string highsFile(const Columns& columns) {
    std::string text = "Model status\nOptimal\n\n# Primal solution values\nFeasible\nObjective 1\n# Columns " +
                       std::to_string(columns.size()) + "\n";
    for (const auto& [name, value] : columns) text += name + " " + value + "\n";
    return text + "# Rows 0\n\n# Dual solution values\nNone\n\n# Basis\nHiGHS v1\nNone\n";
}

std::string cbcFile(const Columns& columns) {
    std::string text = "Optimal - objective value 1.00000000\n";
    int index = 0;
    for (const auto& [name, value] : columns) text += "      " + std::to_string(index++) + " " + name + " " + value + " 0\n";
    return text;
}

std::string glpkListing(const Columns& columns) {
    std::string text = "Problem:    \nRows:       0\nColumns:    " + std::to_string(columns.size()) +
                       "\nNon-zeros:  0\nStatus:     INTEGER OPTIMAL\nObjective:  obj =             1 (MINimum)\n\n"
                       "   No.   Row name        Activity     Lower bound   Upper bound\n"
                       "------ ------------    ------------- ------------- -------------\n\n"
                       "   No. Column name       Activity     Lower bound   Upper bound\n"
                       "------ ------------    ------------- ------------- -------------\n";
    int index = 0;
    for (const auto& [name, value] : columns)
        text += "     " + std::to_string(++index) + " " + name + "        *   " + value + "   0   1\n";
    return text + "\nEnd of output\n";
}

// Raw lines name no column: a column is its number in layoutColumns().
std::string glpkRaw(const Columns& columns, const std::vector<std::pair<int, std::string>>& extraLines) {
    std::string text = "c Problem:\ns mip 0 " + std::to_string(layoutColumns().size()) + " o 1\n";
    int index = 0;
    for (const auto& column : columns) text += "j " + std::to_string(++index) + " " + column.second + "\n";
    for (const auto& [number, value] : extraLines) text += "j " + std::to_string(number) + " " + value + "\n";
    return text + "e o f\n";
}

// The tool's address space in the memory tests: 1 GiB, far less than the
// files or matrices they offer it (the sanitizers' runtime needs more, so
// their build keeps the machine's limit).
void limitMemoryToOneGiB() {
    if (GRIDLP_FAULT_SANITIZED) return;
    const rlimit limit{1LL << 30, 1LL << 30};
    ::setrlimit(RLIMIT_AS, &limit);
}

int indexOf(const Columns& columns, const std::string& name) {
    for (std::size_t k = 0; k < columns.size(); ++k)
        if (columns[k].first == name) return static_cast<int>(k);
    return -1;
}

TEST(SolutionFileFaults, EachFormatRefusesWhatIsNoColumnOrNoPlacementWithItsLine) {
    struct Mutation {
        const char* name;
        bool renames;  // names a column (GLPK's raw file names none)
        std::function<void(Columns&)> change;
        int exitStatus;
        std::string said;
    };
    const auto rename = [](const std::string& to) {
        return [to](Columns& c) { c[indexOf(c, "x_0_0_0")].first = to; };
    };
    const auto setValue = [](const std::string& value) {
        return [value](Columns& c) { c[indexOf(c, "x_1_0_1")].second = value; };
    };
    const auto append = [](const std::string& name, const std::string& value) {
        return [name, value](Columns& c) { c.push_back({name, value}); };
    };
    const Mutation mutations[] = {
        {"as the solver writes it", false, [](Columns&) {}, 0, "cost: 1"},
        {"an index past 2^32 that wraps to node 0", true, rename("x_4294967296_0_0"), 2, "\"x_4294967296_0_0\" is no column"},
        {"a plus sign", true, rename("x_+0_0_0"), 2, "\"x_+0_0_0\" is no column"},
        {"a minus sign", true, rename("x_-0_0_0"), 2, "\"x_-0_0_0\" is no column"},
        {"a leading zero", true, rename("x_00_0_0"), 2, "\"x_00_0_0\" is no column"},
        {"a NUL and more", true, rename(std::string("x_0_0_0\0junk", 12)), 2, "\"x_0_0_0\\x00junk\" is no column"},
        {"text after the column", true, rename("x_0_0_0x"), 2, "\"x_0_0_0x\" is no column"},
        {"a cell off the grid", true, rename("x_0_3_0"), 2, "\"x_0_3_0\" is no column"},
        {"a distance the wrong way round", true, append("d_1_0", "1"), 2, "\"d_1_0\" is no column"},
        {"a node that does not exist, placed", true, append("x_999_0_0", "1"), 2, "\"x_999_0_0\" is no column"},
        {"a node that does not exist, unplaced", true, append("x_999_0_0", "0"), 2, "\"x_999_0_0\" is no column"},
        {"a contradictory duplicate", true, append("x_1_0_1", "0"), 2,
         "the column x_1_0_1 is given again with the value 0, after the value 1"},
        {"an agreeing duplicate", true, append("x_1_0_1", "1"), 0, "cost: 1"},
        {"a placement of 0.51", false, setValue("0.51"), 2, "x_1_0_1 has the value 0.51"},
        {"a placement of 1e308", false, setValue("1e308"), 2, "x_1_0_1 has the value 1e+308"},
        {"a placement of 1 + 1e-7 (rounding)", false, setValue("1.0000001"), 0, "cost: 1"},
    };
    struct Format {
        const char* name;
        std::function<std::string(const Columns&)> file;
    };
    const Format formats[] = {{"highs", highsFile}, {"cbc", cbcFile}, {"glpk", glpkListing}};
    ScratchDirectory scratch;
    writeFile(scratch / "pair.edges", "a b\n");
    const auto layout = [&](const std::string& text, const std::string& format) {
        writeFile(scratch / "solution", text);
        return runProgram({GRIDLP_CLI_TOOL, "layout", scratch / "pair.edges", scratch / "solution",
                           "--solution-format", format},
                          {.withStandardError = true});
    };
    const auto check = [&](const ChildOutcome& outcome, const Mutation& m) {
        EXPECT_EQ(outcome.exitStatus, m.exitStatus) << outcome.output;
        EXPECT_NE(outcome.output.find(m.said), std::string::npos) << outcome.output;
        // A refusal names the file and its line.
        if (m.exitStatus == 2) {
            EXPECT_NE(outcome.output.find(scratch / "solution:"), std::string::npos) << outcome.output;
        }
    };
    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.name);
        for (const Format& format : formats) {
            SCOPED_TRACE(format.name);
            Columns columns = layoutColumns();
            m.change(columns);
            check(layout(format.file(columns), format.name), m);
        }
        // GLPK's raw file names no column: the value mutations apply, and a
        // duplicate is a second line for the same number.
        SCOPED_TRACE("glpk-raw");
        Columns columns = layoutColumns();
        if (!m.renames) {
            m.change(columns);
            check(layout(glpkRaw(columns, {}), "glpk-raw"), m);
        } else if (m.exitStatus != 0 && std::string(m.name).find("duplicate") != std::string::npos) {
            check(layout(glpkRaw(columns, {{indexOf(columns, "x_1_0_1") + 1, "0"}}), "glpk-raw"), m);
        }
    }
}

// A solution file of 3 GB (a hole, no disk used) after a valid start: it is
// refused at its first overlong line, in memory far below its size (the
// address space is capped at 1 GiB where the sanitizers allow a cap).
TEST(SolutionFileFaults, AFileLargerThanMemoryIsRefusedNotRead) {
    ScratchDirectory scratch;
    writeFile(scratch / "pair.edges", "a b\n");
    struct Case {
        const char* format;
        std::string head;
    };
    const Case cases[] = {{"highs", highsFile(layoutColumns())}, {"cbc", "Optimal - objective value 1\n"},
                          {"glpk-raw", "c Problem:\ns mip 0 19 o 1\n"}, {"auto", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string path = scratch / "huge.sol";
        writeFile(path, c.head);
        ASSERT_EQ(::truncate(path.c_str(), 3LL << 30), 0);
        const ChildOutcome outcome =
            runProgram({GRIDLP_CLI_TOOL, "layout", scratch / "pair.edges", path, "--solution-format", c.format},
                       {.beforeExec = limitMemoryToOneGiB, .withStandardError = true});
        EXPECT_EQ(outcome.signal, 0) << outcome.output;
        EXPECT_EQ(outcome.exitStatus, 2) << outcome.output;
        EXPECT_EQ(outcome.output.find("bad_alloc"), std::string::npos) << outcome.output;
        const bool detected = std::string(c.format) != "auto";
        EXPECT_NE(outcome.output.find(detected ? "a line longer than 65536 bytes" : "not a solution file"),
                  std::string::npos)
            << outcome.output;
        if (!GRIDLP_FAULT_SANITIZED) {
            EXPECT_LT(static_cast<long long>(outcome.usage.ru_maxrss) * 1024, 64LL << 20) << "peak resident memory";
        }
        ::unlink(path.c_str());
    }
}

// Only GLPK's raw file names no columns, so only it needs the list of the
// model's columns, made from the graph's weight matrix. A path of 200000
// nodes, whose matrix no memory holds, reads a HiGHS file as it streams (its
// one column places node 0, so node 1 is on no cell), and its raw file is
// refused with the graph's size, never an "out of memory".
TEST(SolutionFileFaults, OnlyARawFileListsTheModelsColumns) {
    ScratchDirectory scratch;
    constexpr int kNodes = 200000;
    std::string edges;
    for (int v = 0; v + 1 < kNodes; ++v) edges += "v" + std::to_string(v) + " v" + std::to_string(v + 1) + "\n";
    writeFile(scratch / "long.edges", edges);
    struct Case {
        const char* format;
        std::string file;
        int exitStatus;
        const char* said;
    };
    const Case cases[] = {
        {"highs", highsFile({{"x_0_0_0", "1"}}), 3, "the solution puts node 1 (v1) on no cell"},
        {"glpk-raw", "c Problem:\ns mip 0 1 o 1\nj 1 1\ne o f\n", 2, "a graph of 200000 nodes needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        writeFile(scratch / "solution", c.file);
        const ChildOutcome outcome = runProgram(
            {GRIDLP_CLI_TOOL, "layout", scratch / "long.edges", scratch / "solution", "--solution-format", c.format},
            {.beforeExec = limitMemoryToOneGiB, .withStandardError = true});
        EXPECT_EQ(outcome.signal, 0) << outcome.output;
        EXPECT_EQ(outcome.exitStatus, c.exitStatus) << outcome.output;
        EXPECT_NE(outcome.output.find(c.said), std::string::npos) << outcome.output;
        EXPECT_EQ(outcome.output.find("out of memory"), std::string::npos) << outcome.output;
        if (!GRIDLP_FAULT_SANITIZED) {
            EXPECT_LT(static_cast<long long>(outcome.usage.ru_maxrss) * 1024, 256LL << 20) << "peak resident memory";
        }
    }
}

}  // namespace
