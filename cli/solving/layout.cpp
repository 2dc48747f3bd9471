/*
 * Turns a solver's named values into a checked layout, then recomputes that layout's cost from the
 * graph and decides whether a lower bound proves it optimal. The cost, the whole-number cost and
 * the note on rounded weights all go through modelEdges, so they agree on which edges count. The
 * cost functions index cells by node number without a check, so they need a layout with one cell
 * for every node, which layoutFromSolution ensures by throwing on anything less.
 */
#include "solving/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "common/number_text.h"
#include "gridlp/gridlp.h"

namespace gridlp::cli {

namespace {

// The name is added only when it says more than the number; graph.names may be shorter than the
// node count.
std::string nodeLabel(const GraphInput& graph, int v) {
    const std::string& name = graph.names.size() > static_cast<std::size_t>(v) ? graph.names[v] : std::string();
    if (name.empty() || name == std::to_string(v)) return "node " + std::to_string(v);
    return "node " + std::to_string(v) + " (" + name + ")";
}

std::string cellText(const Cell& cell) {
    return "(" + std::to_string(cell.row) + ", " + std::to_string(cell.column) + ")";
}

// x_<v>_<r>_<c> with nothing after the column.
bool placementName(const std::string& name, int& v, int& r, int& c) {
    char tail = 0;
    // The extra %c makes trailing text count as a fourth match: x_4_0_2 gives 3, x_4_0_2b gives 4.
    // %d also accepts a sign, so the caller has to check for negative numbers.
    return std::sscanf(name.c_str(), "x_%d_%d_%d%c", &v, &r, &c, &tail) == 3;
}

}  // namespace

std::string roundedWeightsNote(const GraphInput& graph) {
    for (const Edge& edge : modelEdges(graph)) {
        // NaN never equals itself, so it would fail the round trip below and be reported as
        // rounded.
        if (!std::isfinite(edge.weight)) continue;
        char stated[32];
        std::snprintf(stated, sizeof stated, "%.6g", edge.weight);
        // A weight passes when its six-digit text reads back as the same double: 0.5 does, 1234567
        // becomes 1.23457e+06 and does not.
        if (std::strtod(stated, nullptr) == edge.weight) continue;
        return "the model states weights to 6 significant digits (" + numberText(edge.weight) + " as " + stated +
               "); a solver's proof holds for those, not for these weights";
    }
    return {};
}

// The comparison is negated so that a NaN weight is kept, as every ordered comparison with NaN is
// false; each caller deals with it.
std::vector<Edge> modelEdges(const GraphInput& graph) {
    std::vector<Edge> edges;
    for (const GraphEdge& edge : graph.edges)
        if (!(edge.weight < kLeastEdgeWeight)) edges.push_back({edge.u, edge.v, edge.weight});
    return edges;
}

Layout layoutFromSolution(const SolverSolution& solution, const GraphInput& graph, int rows, int columns) {
    Layout layout;
    layout.rows = rows;
    layout.columns = columns;
    // One missing dimension replaces both, so a half-given grid is never used.
    if (rows < 1 || columns < 1) layout.rows = layout.columns = gridlp_grid_side(graph.n);
    std::vector<std::vector<Cell>> placed(static_cast<std::size_t>(graph.n));
    for (const auto& [column, value] : solution.values) {
        int v = 0, r = 0, c = 0;
        // Solvers may return 0.9999 for a one, hence the threshold; the negated test also drops
        // NaN.
        if (!placementName(column, v, r, c) || !(value > 0.5)) continue;
        if (v < 0) throw LayoutError("the solution places a node " + std::to_string(v) + " that does not exist");
        if (v >= graph.n) continue;  // a dummy node of a filled grid
        if (r < 0 || c < 0 || r >= layout.rows || c >= layout.columns)
            throw LayoutError("the solution puts " + nodeLabel(graph, v) + " on cell " + cellText({r, c}) +
                              ", outside the " + std::to_string(layout.rows) + " x " +
                              std::to_string(layout.columns) + " grid of this run");
        placed[static_cast<std::size_t>(v)].push_back({r, c});
    }
    // Maps each taken cell to the node that holds it.
    std::map<std::pair<int, int>, int> occupant;
    for (int v = 0; v < graph.n; ++v) {
        const auto& cells = placed[static_cast<std::size_t>(v)];
        if (cells.empty()) throw LayoutError("the solution puts " + nodeLabel(graph, v) + " on no cell");
        if (cells.size() > 1)
            throw LayoutError("the solution puts " + nodeLabel(graph, v) + " on " + std::to_string(cells.size()) +
                              " cells, " + cellText(cells[0]) + " and " + cellText(cells[1]));
        // try_emplace leaves an existing entry alone, so on a clash other still names the earlier
        // node for the message.
        const auto [other, fresh] = occupant.try_emplace({cells[0].row, cells[0].column}, v);
        if (!fresh)
            throw LayoutError("the solution puts " + nodeLabel(graph, other->second) + " and " +
                              nodeLabel(graph, v) + " on the same cell " + cellText(cells[0]));
        // Appending in order of v makes the index in cells the node number.
        layout.cells.push_back(cells[0]);
    }
    return layout;
}

double layoutCost(const Layout& layout, const GraphInput& graph) {
    double cost = 0.0;
    for (const Edge& edge : modelEdges(graph)) {
        if (std::isnan(edge.weight)) continue;  // a weight that is not a number has no objective term
        const Cell& a = layout.cells[static_cast<std::size_t>(edge.from)];
        const Cell& b = layout.cells[static_cast<std::size_t>(edge.to)];
        // Weight times row plus column distance: weight 3 between (0, 1) and (2, 0) adds 3 * (2 +
        // 1) = 9.
        cost += edge.weight * (std::abs(a.row - b.row) + std::abs(a.column - b.column));
    }
    return cost;
}

namespace {

// __extension__ keeps pedantic builds from warning about a type outside ISO C++.
__extension__ typedef __int128 WholeCost;

// Whole weights up to 2^62 are held exactly by a long long; times a grid
// distance (below 2^17) and summed over at most 2^31 x 2^31 pairs, they stay
// far inside 128 bits.
constexpr double kLargestWholeWeight = 4611686018427387904.0;  // 2^62
constexpr double kLargestWholeBound = 1329227995784915872903807060280344576.0;  // 2^120

std::optional<WholeCost> wholeCost(const Layout& layout, const GraphInput& graph) {
    WholeCost cost = 0;
    for (const Edge& edge : modelEdges(graph)) {
        // One fractional, NaN or too large weight gives up the exact sum for the whole graph. This
        // test must precede the cast to long long, which is undefined for values out of range.
        if (!(edge.weight <= kLargestWholeWeight) || edge.weight != std::floor(edge.weight)) return std::nullopt;
        const Cell& a = layout.cells[static_cast<std::size_t>(edge.from)];
        const Cell& b = layout.cells[static_cast<std::size_t>(edge.to)];
        cost += static_cast<WholeCost>(static_cast<long long>(edge.weight)) *
                (std::abs(a.row - b.row) + std::abs(a.column - b.column));
    }
    return cost;
}

}  // namespace

bool provesOptimal(const Layout& layout, const GraphInput& graph, double bound) {
    if (std::isnan(bound)) return false;
    if (const std::optional<WholeCost> cost = wholeCost(layout, graph)) {
        // With whole costs a bound of 41.2 rules out 41, so a layout of cost 42 is proven optimal.
        const double wholeBound = std::ceil(bound);
        // Huge and infinite bounds are settled here, since converting a double beyond the 128-bit
        // range is undefined.
        if (wholeBound >= kLargestWholeBound) return true;
        if (wholeBound <= -kLargestWholeBound) return false;
        return *cost <= static_cast<WholeCost>(wholeBound);
    }
    // With fractional weights the bound cannot be rounded up, so it is compared as it stands,
    // without a tolerance.
    return layoutCost(layout, graph) <= bound;
}

}  // namespace gridlp::cli
