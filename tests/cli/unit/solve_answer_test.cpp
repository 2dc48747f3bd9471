// The answer of solve: the better layout (the solver's on a tie, so that it
// matches the solution file), the best bound known, and "optimal" only when
// that bound meets the cost.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "commands/solve_answer.h"

namespace {

using namespace gridlp::cli;

// Two nodes joined by an edge of weight 2: a layout's cost is twice their distance.
GraphInput pair() {
    GraphInput graph;
    graph.names = {"a", "b"};
    graph.n = 2;
    graph.edges = {{0, 1, 2.0}};
    return graph;
}

// Node 0 sits at row 0, column 0 and node 1 in the same row, `columns` cells to the right, so on
// the graph of pair() the cost is 2 * columns: 1 gives 2 and 2 gives 4. The grid has 3 columns, so
// only 1 and 2 put the nodes on separate cells inside it.
Layout apart(int columns) {
    Layout layout;
    layout.rows = layout.columns = 3;
    layout.cells = {{0, 0}, {0, columns}};
    return layout;
}

TEST(SolveAnswer, BetterLayoutBestBoundAndOptimalOnlyWhenProven) {
    struct Case {
        const char* name;
        std::optional<int> searchColumns;  // the search's layout, none when it did not run
        // Used only when searchColumns is set; the 0 in the "no search" row is never read.
        double lowerBound;
        std::optional<int> solverColumns;  // the solver's layout, none when it found none
        SolveStatus solverStatus;
        // Empty when the solver reports no bound. In the "solver proved optimal" row the expected
        // bound is still 2: the Optimal status makes the cost itself the bound, above the search's
        // 1.
        std::optional<double> solverBound;
        bool fromSearch;
        double cost;
        std::optional<double> bound;
        bool optimal;
        std::string status;
    };
    // The bound is reported as it was given, even when rounding it up is what proves the cost: 1.5
    // stays 1.5 although the answer is optimal at cost 2. In the "no search" row the bound 3 is
    // whole and below the cost 4, so the answer stays feasible.
    const Case cases[] = {
        {"tie: the solver's layout", 1, 2, 1, SolveStatus::Feasible, 1.0, false, 2, 2, true,
         "status: optimal (HiGHS: Time limit reached; the cost meets the lower bound)"},
        {"search better", 1, 1, 2, SolveStatus::Feasible, 0.75, true, 2, 1, false,
         "status: feasible (search; HiGHS: Time limit reached)"},
        {"solver better, its bound above the search's", 2, 0.5, 1, SolveStatus::Feasible, 1.0, false, 2, 1.0, false,
         "status: feasible (HiGHS: Time limit reached)"},
        // Every cost is a whole number: no layout costs less than 2.
        {"a bound of 1.5 proves a whole cost of 2", 2, 0.5, 1, SolveStatus::Feasible, 1.5, false, 2, 1.5, true,
         "status: optimal (HiGHS: Time limit reached; the cost meets the lower bound)"},
        {"solver proved optimal", 2, 1, 1, SolveStatus::Optimal, std::nullopt, false, 2, 2, true,
         "status: optimal (HiGHS: Optimal)"},
        {"solver found nothing", 2, 1, std::nullopt, SolveStatus::NoSolution, 0.5, true, 4, 1, false,
         "status: feasible (search; HiGHS: Time limit reached)"},
        {"no search", std::nullopt, 0, 2, SolveStatus::Feasible, 3.0, false, 4, 3, false,
         "status: feasible (HiGHS: Time limit reached)"},
        {"search alone meets its bound", 1, 2, std::nullopt, SolveStatus::NoSolution, std::nullopt, true, 2, 2, true,
         "status: optimal (search: the cost meets the lower bound; HiGHS: Time limit reached)"},
    };
    const GraphInput graph = pair();
    for (const Case& c : cases) {
        // Left empty when the search did not run, which turns into the null pointer passed to
        // chooseAnswer below.
        std::optional<SearchOutcome> search;
        if (c.searchColumns) {
            search.emplace();
            search->layout = apart(*c.searchColumns);
            // The search brings its own cost, so it must agree with its layout. The solver's side
            // is given no cost here, so the one expected for its layout has to come from the graph
            // and the cells.
            search->cost = 2.0 * *c.searchColumns;
            search->lowerBound = c.lowerBound;
        }
        SolverResult result;
        result.solverName = "HiGHS";
        result.solution.status = c.solverStatus;
        result.solution.statusText = c.solverStatus == SolveStatus::Optimal ? "Optimal" : "Time limit reached";
        result.solution.bestBound = c.solverBound;
        SolverPart part;
        // The part only points at the result, so the result has to stay alive until chooseAnswer
        // returns.
        part.result = &result;
        if (c.solverColumns) part.layout = apart(*c.solverColumns);
        const auto answer = chooseAnswer(graph, search ? &*search : nullptr, part);
        // Stops the test here on an empty answer, because the checks below dereference it.
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->fromSearch, c.fromSearch) << c.name;
        // Exact comparison of doubles is fine: the costs and bounds in the table are whole numbers
        // or halves, which binary floating point holds exactly.
        EXPECT_EQ(answer->facts.cost, c.cost) << c.name;
        EXPECT_EQ(answer->facts.bound, c.bound) << c.name;
        EXPECT_EQ(answer->facts.optimal, c.optimal) << c.name;
        EXPECT_EQ(answer->statusLine, c.status) << c.name;
    }
}

// Both layouts cost 4, so the rows differ in nothing but their bounds. The name printed follows
// the larger bound, not the layout chosen: in the first row the tie goes to the solver's layout,
// yet the bound is credited to "stars".
TEST(SolveAnswer, TheBestBoundNamesWhatGaveIt) {
    struct Case {
        const char* name;
        double searchBound;
        double solverBound;
        const char* method;
        const char* line;
    };
    const Case cases[] = {
        {"the search's bound is larger", 1.0, 0.5, "stars", "best bound: 1 (stars)\n"},
        {"the solver's bound is larger", 0.5, 1.0, "HiGHS", "best bound: 1 (HiGHS)\n"},
    };
    for (const Case& c : cases) {
        SearchOutcome search;
        search.layout = apart(2);
        search.cost = 4.0;
        search.lowerBound = c.searchBound;
        // The search names the method behind its bound; for the solver's bound the expected name
        // is solverName.
        search.boundMethod = "stars";
        SolverResult result;
        result.solverName = "HiGHS";
        result.solution.status = SolveStatus::Feasible;
        result.solution.statusText = "Time limit reached";
        result.solution.bestBound = c.solverBound;
        SolverPart part;
        part.result = &result;
        part.layout = apart(2);
        const auto answer = chooseAnswer(pair(), &search, part);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->facts.boundMethod, c.method) << c.name;
        char* text = nullptr;
        std::size_t size = 0;
        // The stream writes into a buffer it allocates itself. The text pointer and the size are
        // dependable only after a flush or fclose, so the stream is closed before they are read,
        // and the buffer is freed after the failure message has used it.
        std::FILE* out = open_memstream(&text, &size);
        printAnswer(out, *answer, pair());
        std::fclose(out);
        EXPECT_NE(std::string(text, size).find(c.line), std::string::npos) << c.name << ":\n" << text;
        std::free(text);
    }
}

// The solver did run here, so the result pointer is set, but part.layout stays empty and the
// search is null. The outcome is an empty optional rather than an answer without a layout.
TEST(SolveAnswer, NoLayoutFromEitherIsNoAnswer) {
    SolverResult result;
    result.solution.status = SolveStatus::NoSolution;
    SolverPart part;
    part.result = &result;
    EXPECT_FALSE(chooseAnswer(pair(), nullptr, part));
}

}  // namespace
