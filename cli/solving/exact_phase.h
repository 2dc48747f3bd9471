// The library's exact search as solve runs it: after the layout search, from
// its layout, on graphs small enough to prove within seconds (and on any
// graph with --solver exact). Its layout, bound and proof replace the
// search's when they are better, so that the solver that follows (if any)
// starts from them and the answer counts them.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "input/graph_input.h"
#include "solving/search_phase.h"

namespace gridlp::cli {

// True when the exact search runs for this solver name and graph size.
bool exactSearchRuns(const std::string& solver, int nodeCount);

// The layout search's budget when the exact search follows: moves enough
// for a good first layout to beat, within a tenth of the time limit.
SearchBudget searchBudgetBeforeExact(std::optional<double> timeLimit, int nodeCount);

// Runs the exact search within its share of the time left (all of it with
// --solver exact) and folds what it found into search; prints its line.
// Throws SearchError when the library refuses the graph.
void runExactPhase(const GraphInput& graph, const std::string& solver,
                   std::optional<std::chrono::steady_clock::time_point> deadline, const volatile int* cancel,
                   SearchOutcome& search, const SearchSettings& settings = {});

}  // namespace gridlp::cli
