/*
 * Enumerates placements by backtracking over the free cells and scores them by weighted Manhattan
 * distance. leastCost walks the enumeration once to record the costs and again for each cost level
 * it tries, relying on every walk having the same order. PlacementRows turns parsed rows into
 * coefficient tables once, so that testing a placement takes one lookup per node and one distance
 * per d term. rowsBeyondBaseModel isolates the rows a run adds to the base model.
 */
#include "support/placement_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace gridlp::testing {

namespace {

// Cells are row-major indices: on side 3, cells 1 and 6 are (0, 1) and (2, 0), which gives 2 + 1 =
// 3.
int manhattan(int side, int cellA, int cellB) {
    return std::abs(cellA / side - cellB / side) + std::abs(cellA % side - cellB % side);
}

// Depth-first over the free cells; visit returns false to stop the search.
template <typename Visit>
bool extend(Cells& cells, std::vector<char>& used, int nodes, Visit& visit) {
    if (static_cast<int>(cells.size()) == nodes) return visit(cells);
    // Ascending cells at every depth make the order lexicographic and the same on each search,
    // which leastCost needs to match costs with placements.
    for (std::size_t cell = 0; cell < used.size(); ++cell) {
        if (used[cell]) continue;
        used[cell] = 1;
        cells.push_back(static_cast<int>(cell));
        const bool more = extend(cells, used, nodes, visit);
        // Undone before the stop is passed on, so cells and used return to the caller's state even
        // when the search ends early. A visitor that wants to keep the placement has to copy it.
        cells.pop_back();
        used[cell] = 0;
        if (!more) return false;
    }
    return true;
}

template <typename Visit>
void searchPlacements(int nodes, int side, Visit visit) {
    // More nodes than cells leave no injective placement, so visit is not called at all. Zero
    // nodes give one call with an empty list.
    if (nodes > side * side) return;
    Cells cells;
    cells.reserve(static_cast<std::size_t>(nodes));
    std::vector<char> used(static_cast<std::size_t>(side * side), 0);
    extend(cells, used, nodes, visit);
}

struct WeightedPair {
    int i, j;
    double weight;
};

// The pairs the objective counts: above the diagonal, weight at least 0.5.
std::vector<WeightedPair> objectivePairs(const Matrix& weights) {
    std::vector<WeightedPair> pairs;
    for (int i = 0; i < weights.n; ++i)
        for (int j = i + 1; j < weights.n; ++j) {
            const double w = weights.values[static_cast<std::size_t>(i) * weights.n + j];
            // Written as >= so that NaN, which fails every ordered comparison, drops out together
            // with the small weights.
            if (w >= 0.5) pairs.push_back({i, j, w});
        }
    return pairs;
}

double pairsCost(const std::vector<WeightedPair>& pairs, int side, const Cells& cells) {
    double cost = 0.0;
    for (const WeightedPair& pair : pairs) cost += pair.weight * manhattan(side, cells[pair.i], cells[pair.j]);
    return cost;
}

// Reads "<digits>" at text[at...] (a leading '-' allowed); advances at.
bool readInt(const std::string& text, std::size_t& at, int& value) {
    const std::size_t start = at;
    if (at < text.size() && text[at] == '-') ++at;
    const std::size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == digits) return false;
    value = std::stoi(text.substr(start, at - start));
    return true;
}

// "x_v_r_c" or "d_i_j": the numbers after the prefix letter.
std::vector<int> nameNumbers(const std::string& name) {
    std::vector<int> numbers;
    // Starts behind the prefix letter, so x_1_0_2 gives 1, 0, 2. A bare letter gives an empty
    // list, which the constructor's count check then refuses.
    std::size_t at = 1;
    while (at < name.size()) {
        int value = 0;
        if (name[at] != '_') throw std::invalid_argument("unexpected variable " + name);
        ++at;
        if (!readInt(name, at, value)) throw std::invalid_argument("unexpected variable " + name);
        numbers.push_back(value);
    }
    return numbers;
}

}  // namespace

void forEachPlacement(int nodes, int side, const std::function<void(const Cells&)>& visit) {
    searchPlacements(nodes, side, [&](const Cells& cells) {
        visit(cells);
        return true;
    });
}

double layoutCost(const Matrix& weights, int side, const Cells& cells) {
    return pairsCost(objectivePairs(weights), side, cells);
}

std::optional<BestLayout> leastCost(const Matrix& weights, int side, const LayoutFilter& keep) {
    const std::vector<WeightedPair> pairs = objectivePairs(weights);
    // The k-th entry belongs to the k-th placement visited; the later walks look costs up by that
    // position instead of computing them again.
    std::vector<double> costs;  // in enumeration order
    searchPlacements(weights.n, side, [&](const Cells& cells) {
        costs.push_back(pairsCost(pairs, side, cells));
        return true;
    });
    // One pass per cost level, cheapest first; a sound filter usually passes
    // a placement of the first level, so the others are rarely visited.
    std::optional<double> level;
    for (;;) {
        // Finds the smallest cost strictly above the last level: costs 5, 3, 3, 4 are taken as
        // levels 3, 4, 5. When none is left, keep has refused every placement or there was none to
        // begin with.
        std::optional<double> next;
        for (double cost : costs)
            if ((!level || cost > *level) && (!next || cost < *next)) next = cost;
        if (!next) return std::nullopt;
        level = next;
        std::optional<BestLayout> found;
        std::size_t index = 0;
        searchPlacements(weights.n, side, [&](const Cells& cells) {
            // index advances for every placement, also those of another level, to stay in step
            // with costs. Exact equality works because level was copied out of costs. Among equal
            // costs the first placement that passes wins, and setting found stops the walk.
            if (costs[index++] == *level && (!keep || keep(cells))) found = BestLayout{*level, cells};
            return !found;
        });
        if (found) return found;
    }
}

// On side 2 with four nodes in total, real cells {3, 0} become {3, 0, 1, 2}: the real nodes keep
// their indices and the dummies follow. Filling stops at totalNodes or when the grid is full.
Cells withDummiesInCellOrder(const Cells& real, int side, int totalNodes) {
    Cells cells = real;
    std::vector<bool> used(static_cast<std::size_t>(side * side), false);
    for (int cell : real) used[static_cast<std::size_t>(cell)] = true;
    for (int cell = 0; cell < side * side && static_cast<int>(cells.size()) < totalNodes; ++cell)
        if (!used[static_cast<std::size_t>(cell)]) cells.push_back(cell);
    return cells;
}

PlacementRows::PlacementRows(const std::vector<LpRow>& rows, int side, int nodes)
    : side_(side), nodes_(nodes) {
    const int cellCount = side * side;
    for (const LpRow& row : rows) {
        // The first character of the relation is enough to tell "<=", ">=" and "=" apart later on.
        Row prepared{std::vector<double>(static_cast<std::size_t>(nodes * cellCount), 0.0), {},
                     row.relation[0], row.rhs};
        for (const auto& [name, coefficient] : row.terms) {
            const std::vector<int> numbers = nameNumbers(name);
            if (name[0] == 'x' && numbers.size() == 3) {
                const int v = numbers[0], r = numbers[1], c = numbers[2];
                if (v < 0 || v >= nodes || r < 0 || r >= side || c < 0 || c >= side)
                    throw std::invalid_argument("variable outside the grid: " + name);
                // On side 3, x_1_2_0 goes to 1 * 9 + 2 * 3 + 0 = 15. Coefficients are added
                // because a distance row names the same variable twice, once for its row term and
                // once for its column term.
                prepared.placement[static_cast<std::size_t>(v * cellCount + r * side + c)] += coefficient;
            } else if (name[0] == 'd' && numbers.size() == 2) {
                // A nonnegative first index, a second below nodes and the first below the second
                // bound both indices; d_1_0 is refused too.
                if (numbers[0] < 0 || numbers[1] >= nodes || numbers[0] >= numbers[1])
                    throw std::invalid_argument("distance of unknown pair: " + name);
                prepared.distances.push_back({numbers[0], numbers[1], coefficient});
            } else {
                throw std::invalid_argument("unexpected variable " + name);
            }
        }
        rows_.push_back(std::move(prepared));
    }
}

int PlacementRows::firstViolated(const Cells& cells) const {
    if (static_cast<int>(cells.size()) != nodes_)
        throw std::invalid_argument("placement of " + std::to_string(cells.size()) + " nodes, rows name " +
                                    std::to_string(nodes_));
    const int cellCount = side_ * side_;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const Row& row = rows_[index];
        double lhs = 0.0;
        // A placement sets exactly one x variable per node to 1, so the sum over all the x terms
        // shrinks to one coefficient per node.
        for (int v = 0; v < nodes_; ++v) lhs += row.placement[static_cast<std::size_t>(v * cellCount + cells[v])];
        for (const DistanceTerm& term : row.distances)
            lhs += term.coefficient * manhattan(side_, cells[term.i], cells[term.j]);
        // Absolute slack for rounding in the sums; a row missed by no more than this counts as
        // holding.
        const double tolerance = 1e-9;
        const bool holds = row.relation == '<'   ? lhs <= row.rhs + tolerance
                           : row.relation == '>' ? lhs >= row.rhs - tolerance
                                                 : std::fabs(lhs - row.rhs) <= tolerance;
        if (!holds) return static_cast<int>(index);
    }
    return -1;
}

std::vector<std::string> rowsBeyondBaseModel(const Matrix& matrix, const RunOptions& options) {
    // The base run keeps the caller's fillGrid, because filling the grid changes the assignment
    // and cell rows themselves and the prefix would no longer match.
    const std::vector<std::string> base = modelRows(matrix, modeOptions(1, options.fillGrid));
    std::vector<std::string> rows = modelRows(matrix, options);
    // The size goes first: std::equal reads base.size() elements from rows, which must exist.
    if (rows.size() < base.size() || !std::equal(base.begin(), base.end(), rows.begin()))
        throw std::runtime_error("the run does not start with the rows of the base model");
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(base.size()));
    return rows;
}

}  // namespace gridlp::testing
