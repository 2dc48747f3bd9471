/*
 * Weighs the search's layout against the solver's, joins what each proved into one lower bound,
 * and prints the outcome. chooseAnswer settles the layout first, then the bound, then whether the
 * bound proves that layout optimal, and builds the status line from these; printAnswer only
 * formats the finished SolveAnswer. The bound may come from the side whose layout lost.
 */
#include "commands/solve_answer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/number_text.h"
#include "output/layout_output.h"
#include "output/layout_text.h"

namespace gridlp::cli {

namespace {

std::string solverDetail(const SolverResult& result) {
    std::string detail = result.solverName;
    if (!result.solution.statusText.empty()) detail += ": " + result.solution.statusText;
    return detail;
}

}  // namespace

std::optional<SolveAnswer> chooseAnswer(const GraphInput& graph, const SearchOutcome* search, const SolverPart& solver) {
    // The solver's layout is costed on the graph's own weights, so that both costs compare on the
    // same terms.
    std::optional<double> solverCost;
    if (solver.layout) solverCost = layoutCost(*solver.layout, graph);
    if (!search && !solverCost) return std::nullopt;

    SolveAnswer answer;
    // Strictly less, so a tie at 40 goes to the solver. When this is false solver.layout is set,
    // and solver.result must be too, as its name is read below.
    answer.fromSearch = search && (!solverCost || search->cost < *solverCost);
    answer.layout = answer.fromSearch ? search->layout : *solver.layout;
    answer.facts.cost = answer.fromSearch ? search->cost : *solverCost;
    answer.facts.solver = answer.fromSearch ? "search" : solver.result->solverName;

    // The solvers run with no gap tolerance (solver_runner.cpp), so one that
    // proved its layout optimal proved its cost a bound. A model whose
    // weights are rounded proves nothing of the graph's own weights.
    std::optional<double> bound;
    const SolverSolution* solution = solver.result ? &solver.result->solution : nullptr;
    const bool modelExact = roundedWeightsNote(graph).empty();
    if (!modelExact) solution = nullptr;
    if (solution && solution->status == SolveStatus::Optimal && solverCost) bound = *solverCost;
    else if (solution && solution->bestBound && std::isfinite(*solution->bestBound)) bound = *solution->bestBound;
    if (bound && solver.result) answer.facts.boundMethod = solver.result->solverName;
    // This has to compare before the next line merges the bounds. With a solver bound of 40 and a
    // search bound of 42, the method becomes the search's and the bound 42; at 40 each, the solver
    // keeps the credit.
    if (search && (!bound || search->lowerBound > *bound)) answer.facts.boundMethod = search->boundMethod;
    if (search) bound = bound ? std::max(*bound, search->lowerBound) : search->lowerBound;
    answer.facts.bound = bound;
    // The exact search's proof is its exhausted tree, whatever the sums' rounding.
    const bool exactProof = answer.fromSearch && search->provenOptimal && search->boundMethod == "exact search";
    answer.facts.optimal = exactProof || (bound && provesOptimal(answer.layout, graph, *bound));
    answer.facts.status = answer.facts.optimal ? "optimal" : "feasible";

    std::vector<std::string> parts;
    // Looked up again, since rounded weights cleared it above.
    solution = solver.result ? &solver.result->solution : nullptr;
    const bool solverProved = modelExact && solution && solution->status == SolveStatus::Optimal && !answer.fromSearch;
    if (answer.fromSearch)
        parts.push_back(exactProof               ? "exact search: proven optimal"
                        : answer.facts.optimal ? "search: the cost meets the lower bound"
                                               : "search");
    if (solver.result) parts.push_back(solverDetail(*solver.result));
    if (!solver.whyNotRun.empty()) parts.push_back(solver.whyNotRun);
    // Explains an "optimal" that the solver's own verdict does not account for, such as its layout
    // matching the search's lower bound.
    if (answer.facts.optimal && !answer.fromSearch && !solverProved) parts.push_back("the cost meets the lower bound");
    std::string detail;
    for (const std::string& part : parts) detail += (detail.empty() ? "" : "; ") + part;
    answer.statusLine = "status: " + answer.facts.status + " (" + detail + ")";
    return answer;
}

void printAnswer(std::FILE* out, const SolveAnswer& answer, const GraphInput& graph) {
    std::fputs(layoutGrid(answer.layout, graph).c_str(), out);
    std::fprintf(out, "cost: %s\n", numberText(answer.facts.cost).c_str());
    std::fprintf(out, "%s\n", answer.statusLine.c_str());
    if (!answer.facts.optimal && answer.facts.bound) {
        const std::string& method = answer.facts.boundMethod;
        std::fprintf(out, "best bound: %s%s\n", numberText(*answer.facts.bound).c_str(),
                     method.empty() ? "" : (" (" + method + ")").c_str());
        const double cost = answer.facts.cost;
        // A cost of 0 would divide by zero, and a bound slightly above the cost would give a
        // negative gap; both print 0. Cost 30 with bound 29 gives 3.333..., printed as 3.33 after
        // the rounding below.
        const double gap = cost == 0.0 ? 0.0 : std::max(0.0, (cost - *answer.facts.bound) / cost * 100.0);
        std::fprintf(out, "gap: %s%%\n", numberText(std::round(gap * 100.0) / 100.0).c_str());
    }
    std::fflush(out);
}

}  // namespace gridlp::cli
