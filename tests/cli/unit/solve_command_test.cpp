// The command line of `gridlp solve`: what it refuses before any solver runs.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "commands/commands.h"
#include "solving/layout.h"
#include "solving/solver_runner.h"

namespace gridlp::cli {
namespace {

struct Outcome {
    int status;
    std::string error;
};

// Runs the command inside the test process and returns its exit status with what it wrote to
// standard error. Callers pass only what follows "gridlp solve".
Outcome solveWith(std::vector<std::string> args) {
    args.insert(args.begin(), {"gridlp", "solve"});
    std::vector<char*> argv;
    // The pointers refer to the strings' own storage, so they are taken after the insert above,
    // which can move the strings. Nothing may change args until the command line has run.
    for (std::string& arg : args) argv.push_back(arg.data());
    CLI::App app{"test", "gridlp"};
    addSolveCommand(app);
    testing::internal::CaptureStderr();
    const int status = runCommandLine(app, static_cast<int>(argv.size()), argv.data());
    return {status, testing::internal::GetCapturedStderr()};
}

// Among the refused values, "1e400" is too large for a double, "5s" has text after the number, and
// "None" shows that the word none is matched by case.
TEST(SolveCommand, RefusesATimeLimitThatIsNoFiniteNumberOfSeconds) {
    for (const char* value : {"nan", "-1", "-0.5", "inf", "abc", "1e400", "", "5s", "None"}) {
        SCOPED_TRACE(value);
        const Outcome run = solveWith({"graph.edges", "--time-limit", value});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.error.find("gridlp: --time-limit: expected a number of seconds (0 or none for no limit), found '" +
                                 std::string(value) + "'\n"),
                  std::string::npos)
            << run.error;
    }
}

// Fractions round up, so 0.2 becomes 1 and 1.5 becomes 2, while a whole 1 stays 1. Results stop at
// INT_MAX: 2147483646.5 rounds up to exactly that. 1e19 exceeds even a 64-bit long, so the limit
// must be applied before converting to an integer.
TEST(SolveCommand, GivesGlpkWholeSecondsItAccepts) {
    const struct {
        double seconds;
        long tmlim;
    } cases[] = {
        {0.2, 1}, {1, 1}, {1.5, 2}, {2147483646.5, 2147483647}, {3e9, INT_MAX}, {1e19, INT_MAX}, {1e300, INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(glpkTimeLimit(c.seconds), c.tmlim) << c.seconds;
}

TEST(SolveCommand, NotesAWeightTheModelStatesRounded) {
    // Three nodes; the weight of pair 0-1 varies, the others are 1.
    const struct {
        double weight;
        // 123456000 needs no note because its six leading digits already state it exactly.
        const char* note;  // "" for none
    } cases[] = {
        {123456789.123, "(123456789.123 as 1.23457e+08)"},
        {1234567, "(1234567 as 1.23457e+06)"},
        {2.5, ""},
        {123456000, ""},
        {0.1234567, ""},  // below 0.5: no edge of the model
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        GraphInput graph;
        graph.n = 3;
        graph.names = {"a", "b", "c"};
        graph.edges = {{0, 1, c.weight}, {0, 2, 1}, {1, 2, 1}};
        const std::string note = roundedWeightsNote(graph);
        // Looks at the first character, since comparing the pointers would not tell whether the
        // text is empty.
        if (*c.note == '\0') {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_EQ(note, std::string("the model states weights to 6 significant digits ") + c.note +
                                "; a solver's proof holds for those, not for these weights");
        }
    }
}

}  // namespace
}  // namespace gridlp::cli
