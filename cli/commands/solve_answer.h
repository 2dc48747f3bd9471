// What solve answers: the better of the search's layout and the solver's,
// with the best bound known (the solver's proven bound or the library's own
// lower bound) and "optimal" only when that bound meets the cost.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "input/graph_input.h"
#include "output/layout_json.h"
#include "solving/layout.h"
#include "solving/search_phase.h"
#include "solving/solver_runner.h"

namespace gridlp::cli {

struct SolveAnswer {
    Layout layout;
    LayoutFacts facts;
    std::string statusLine;   // "status: optimal (HiGHS (WebAssembly): Optimal)"
    bool fromSearch = false;  // the search's layout, not the solver's
};

// The solver's part: its result when it ran (its layout read from its
// solution when it found one), and why it did not otherwise.
struct SolverPart {
    const SolverResult* result = nullptr;
    std::optional<Layout> layout;
    std::string whyNotRun;   // "" when it ran or none was asked for
};

// nullopt when neither found a layout. On equal cost the solver's layout is
// the answer, so that it matches the solution file the solver wrote.
std::optional<SolveAnswer> chooseAnswer(const GraphInput& graph, const SearchOutcome* search, const SolverPart& solver);

// The grid, "cost: C", the status line and, unless the layout is proven
// optimal, "best bound: B (method)" and "gap: G%" when a bound is known.
void printAnswer(std::FILE* out, const SolveAnswer& answer, const GraphInput& graph);

}  // namespace gridlp::cli
