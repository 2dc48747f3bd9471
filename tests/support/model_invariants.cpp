/*
 * Checks that a model text is consistent in itself and returns the first problem as a sentence, or
 * nothing if none is found. modelViolation cuts the text with splitModel, collects the variables
 * that the three declaring sections name, then parses the objective and rows and looks up each
 * name they use. The declarations must be gathered before that lookup. classify judges names by
 * the node count and grid side alone; what the rows mean is not tested.
 */
#include "support/model_invariants.h"

#include <charconv>
#include <unordered_set>
#include <vector>

#include "support/lp_rows.h"

namespace gridlp::testing {

namespace {

// <index> ::= digits, read without sign or blanks
bool readIndex(std::string_view& text, int& value) {
    // A number too large for an int comes back as an error, so it is refused and does not wrap
    // around.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// <name> ::= prefix <index> { "_" <index> }, exactly `count` indices
bool splitName(std::string_view name, std::string_view prefix, int count, int* indices) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            if (name.empty() || name.front() != '_') return false;
            name.remove_prefix(1);
        }
        // from_chars would accept a minus sign, so signs are turned away before it is called.
        if (name.empty() || name.front() == '-' || name.front() == '+') return false;
        if (!readIndex(name, indices[k])) return false;
    }
    // Leftover text fails the match: "d_1_2_3" is not a name with two indices.
    return name.empty();
}

// Nodes below realNodes are the model's own. Those from there up to totalNodes are dummies that
// fill the grid; without fillGrid the two numbers are equal and there are none.
struct Grid {
    int realNodes;
    int totalNodes;
    int side;
};

// OutOfRange means a well-formed name with a bad index, Unknown a name of neither form; they lead
// to different messages.
enum class Kind { Placement, DummyPlacement, Distance, Unknown, OutOfRange };

Kind classify(std::string_view name, const Grid& grid) {
    int index[3];
    if (splitName(name, "x_", 3, index)) {
        // With 5 nodes and fillGrid the side is 4 and totalNodes 16: x_4_0_0 is a placement,
        // x_5_0_0 a dummy and x_16_0_0 out of range.
        if (index[0] >= grid.totalNodes || index[1] >= grid.side || index[2] >= grid.side) return Kind::OutOfRange;
        return index[0] < grid.realNodes ? Kind::Placement : Kind::DummyPlacement;
    }
    if (splitName(name, "d_", 2, index)) {
        // A distance is named with the smaller node first, so d_2_1 and d_1_1 count as out of
        // range, and so does any pair with a dummy.
        if (index[0] >= index[1] || index[1] >= grid.realNodes) return Kind::OutOfRange;
        return Kind::Distance;
    }
    return Kind::Unknown;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 80;
    std::string out = "\"";
    out += text.substr(0, shown);
    if (text.size() > shown) out += "...";
    return out + "\"";
}

// "1 <= d_i_j" or "d_i_j <= K"; gives the variable's name.
std::optional<std::string_view> boundVariable(std::string_view line) {
    constexpr std::string_view lower = "1 <= ";
    constexpr std::string_view upper = " <= ";
    // The rest of the line is returned as it stands; classify later turns away anything that is
    // not a distance name.
    if (line.substr(0, lower.size()) == lower) return line.substr(lower.size());
    const std::size_t at = line.find(upper);
    if (at == std::string_view::npos) return std::nullopt;
    int bound = 0;
    std::string_view rest = line.substr(at + upper.size());
    if (!readIndex(rest, bound) || !rest.empty()) return std::nullopt;
    return line.substr(0, at);
}

}  // namespace

// For 5 nodes the loop stops at 3, as 2 * 2 is too small, and the result is 4.
int expectedGridSide(int nodeCount) {
    // The smallest square side of at least 2 that holds every node, plus one.
    int side = 2;
    while (side * side < nodeCount) ++side;
    return side + 1;
}

std::optional<std::string> modelViolation(std::string_view text, int nodeCount, bool fillGrid) {
    // Empty text passes this test and fails in splitModel, which misses the first keyword.
    if (!text.empty() && text.back() != '\n') return "the last line has no line break";
    if (text.find('\r') != std::string_view::npos) return "a carriage return in the text";
    if (text.find('\0') != std::string_view::npos) return "a NUL byte in the text";

    std::string error;
    const auto model = splitModel(text, &error);
    if (!model) return "sections out of order: " + error;

    const int side = expectedGridSide(nodeCount);
    const Grid grid{nodeCount, fillGrid ? side * side : nodeCount, side};

    // Holds views into the strings of model, which must therefore stay unchanged until the
    // function returns.
    std::unordered_set<std::string_view> declared;
    // Accepts a name of the wanted kind and remembers it. Repeats are harmless, so a distance may
    // stand under both Bounds and Integers.
    auto declare = [&](std::string_view name, Kind wanted, const char* section) -> std::optional<std::string> {
        const Kind kind = classify(name, grid);
        if (kind == Kind::OutOfRange) return std::string(section) + " names an index out of range: " + quoted(name);
        if (kind != wanted) return std::string(section) + " declares an unexpected variable: " + quoted(name);
        declared.insert(name);
        return std::nullopt;
    };
    for (const std::string& line : model->bounds) {
        const auto name = boundVariable(line);
        if (!name) return "malformed bound " + quoted(line);
        if (auto bad = declare(*name, Kind::Distance, "Bounds")) return bad;
    }
    for (const std::string& line : model->integers)
        if (auto bad = declare(line, Kind::Distance, "Integers")) return bad;
    for (const std::string& line : model->binaries)
        if (auto bad = declare(line, Kind::Placement, "Binaries")) return bad;

    // The range test comes first, so a bad index is reported as such and not as a missing
    // declaration.
    auto known = [&](const std::string& name, const std::string& where) -> std::optional<std::string> {
        const Kind kind = classify(name, grid);
        if (kind == Kind::OutOfRange) return where + " names an index out of range: " + quoted(name);
        if (declared.count(name)) return std::nullopt;
        if (kind == Kind::DummyPlacement) return std::nullopt;  // continuous, declared nowhere
        return where + " names an undeclared variable: " + quoted(name);
    };

    const auto objective = parseTerms(model->objective, &error);
    if (!objective) return "objective does not parse: " + error;
    for (const auto& term : *objective)
        if (auto bad = known(term.first, "the objective")) return bad;

    for (std::size_t k = 0; k < model->rows.size(); ++k) {
        const std::string& line = model->rows[k];
        const std::string where = "row " + std::to_string(k + 1) + " " + quoted(line);
        const auto row = parseRow(line, &error);
        if (!row) return where + " does not parse: " + error;
        for (const auto& term : row->terms)
            if (auto bad = known(term.first, where)) return bad;
    }
    return std::nullopt;
}

}  // namespace gridlp::testing
