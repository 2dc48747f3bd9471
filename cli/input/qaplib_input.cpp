/*
 * Recognises and reads a size n followed by two n x n matrices, then works out which matrix is the
 * distance table of a grid. looksLikeQaplib only counts and classifies tokens and never throws for
 * a bad one; readQaplib walks the same tokens again, stores the numbers and reports what is wrong
 * and where. gridOf is tried on the first matrix and, if that fails, on the second, and the
 * remaining matrix is folded into undirected edges.
 */
#include "qaplib_input.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "weight_text.h"

namespace gridlp::cli {

namespace {

// The largest instance read: QAPLIB's largest grid instances have 150
// facilities; two matrices of this many nodes are 2 x 8 MB of doubles.
constexpr long long kLargestInstance = 1000;

// A run of non-blank characters with its offset from the start of the whole text, from which
// positionAt makes the place shown in a message.
struct Token {
    std::string_view text;
    std::size_t offset;
};

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; }

// Calls take(token) for each blank-separated token until it returns false.
template <typename Take>
void forEachToken(std::string_view text, Take take) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
        // Blanks at the end of the text must not produce an empty token.
        if (at == text.size()) return;
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        if (!take(Token{text.substr(start, at - start), start})) return;
    }
}

std::optional<long long> wholeNumber(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole token has to be used up, so "12" is accepted while "12.0" and "12x" give nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The R x C grid whose row-major distances the matrix holds, if any.
std::optional<std::pair<int, int>> gridOf(const std::vector<double>& matrix, int n) {
    // Shapes are tried by increasing number of rows: for n = 6 these are 1 x 6, 2 x 3, 3 x 2 and 6
    // x 1. A single line of cells has the same distances as 1 x n and n x 1, and so is reported as
    // 1 x n.
    for (int rows = 1; rows <= n; ++rows) {
        if (n % rows != 0) continue;
        const int columns = n / rows;
        bool same = true;
        for (int a = 0; a < n && same; ++a)
            for (int b = 0; b < n && same; ++b) {
                // Number a lies in row a / columns and column a % columns. With 3 columns, 1 is at
                // (0, 1) and 5 at (1, 2), so their distance is 1 + 1 = 2.
                const int distance = std::abs(a / columns - b / columns) + std::abs(a % columns - b % columns);
                // Exact comparison works because these small whole numbers have exact doubles. The
                // first mismatch ends both loops, so a wrong shape is usually dropped early.
                same = matrix[static_cast<std::size_t>(a) * n + b] == distance;
            }
        if (same) return std::pair{rows, columns};
    }
    return std::nullopt;
}

}  // namespace

bool looksLikeQaplib(const InputSource& source) {
    long long n = -1, count = 0;
    bool numbers = true;
    forEachToken(source.text, [&](const Token& token) {
        if (n < 0) {
            const auto value = wholeNumber(token.text);
            // The assignment is also the value returned: it records the failure and stops the walk
            // in one step.
            if (!value || *value < 1 || *value > kLargestInstance) return numbers = false;
            n = *value;
            return true;
        }
        if (!parseNumber(token.text)) return numbers = false;
        // Stops at the first number too many. For n = 2 the ninth number makes count 9, which also
        // fails the final test for exactly 8, so a long list of numbers is not read to its end.
        return ++count <= 2 * n * n;
    });
    return numbers && n > 0 && count == 2 * n * n;
}

QaplibInstance readQaplib(const InputSource& source) {
    long long n = -1;
    std::vector<double> values;
    forEachToken(source.text, [&](const Token& token) {
        if (n < 0) {
            const auto value = wholeNumber(token.text);
            if (!value || *value < 1)
                throw InputError(positionAt(source, token.offset) +
                                 ": a QAPLIB instance starts with its size, a whole number of at least 1");
            // Checked before the reserve below, which is thereby held to two million doubles; it
            // also keeps n and n * n within an int later on.
            if (*value > kLargestInstance)
                throw InputError(positionAt(source, token.offset) + ": an instance of " +
                                 std::to_string(*value) + " facilities is more than the " +
                                 std::to_string(kLargestInstance) + " this reader takes");
            n = *value;
            values.reserve(static_cast<std::size_t>(2 * n * n));
            return true;
        }
        const auto value = parseNumber(token.text);
        if (!value || !std::isfinite(*value))
            throw InputError(positionAt(source, token.offset) + ": expected a number of the matrices, found '" +
                             std::string(token.text.substr(0, 40)) + "'");
        // Tested before storing, so the message points at the first surplus number. Too few
        // numbers can be known only after the walk.
        if (values.size() == static_cast<std::size_t>(2 * n * n))
            throw InputError(positionAt(source, token.offset) + ": more numbers than the two " + std::to_string(n) +
                             " x " + std::to_string(n) + " matrices of the instance");
        values.push_back(*value);
        return true;
    });
    // The size is set by the first token or the walk throws, so n is still negative only when the
    // text holds no token at all.
    if (n < 0) throw InputError(source.name + ": empty: a QAPLIB instance starts with its size");
    if (values.size() != static_cast<std::size_t>(2 * n * n))
        throw InputError(source.name + ": " + std::to_string(values.size()) + " numbers after the size " +
                         std::to_string(n) + ", where two " + std::to_string(n) + " x " + std::to_string(n) +
                         " matrices need " + std::to_string(2 * n * n));

    const int size = static_cast<int>(n);
    const std::size_t cells = static_cast<std::size_t>(n * n);
    std::vector<double> first(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(cells));
    std::vector<double> second(values.begin() + static_cast<std::ptrdiff_t>(cells), values.end());
    // The first matrix has precedence: if both are grid distances, the first gives the grid and
    // the second the flow.
    std::optional<std::pair<int, int>> grid = gridOf(first, size);
    const std::vector<double>* flow = &second;
    if (!grid) {
        grid = gridOf(second, size);
        flow = &first;
    }
    if (!grid)
        throw InputError(source.name +
                         ": neither matrix is the grid distance of a rectangle numbered row by row; gridlp lays "
                         "graphs out on grids only");

    QaplibInstance instance;
    instance.rows = grid->first;
    instance.columns = grid->second;
    GraphInput& graph = instance.graph;
    graph.n = size;
    graph.names.reserve(static_cast<std::size_t>(size));
    // Names count from 1, while the edges below use node numbers from 0.
    for (int v = 1; v <= size; ++v) graph.names.push_back(std::to_string(v));
    bool asymmetric = false;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            // The loops visit the full square so that a negative flow is refused on the diagonal
            // and below it too, although only pairs with i < j become edges. Flows on the diagonal
            // add no edge.
            const double value = (*flow)[static_cast<std::size_t>(i) * size + j];
            if (value < 0.0)
                throw InputError(source.name + ": the flow between facilities " + std::to_string(i + 1) + " and " +
                                 std::to_string(j + 1) + " is negative (" + weightText(value) +
                                 "); a layout's weights cannot be");
            if (j <= i) continue;
            // This mirrored value may not have had its sign checked yet; row j does that later and
            // throws before the instance is returned.
            const double back = (*flow)[static_cast<std::size_t>(j) * size + i];
            asymmetric |= back != value;
            // Flows of 3 and 4 between a pair give one edge of weight 3.5. A mean of zero gives no
            // edge.
            const double weight = (value + back) / 2.0;
            if (weight != 0.0) graph.edges.push_back({i, j, weight});
        }
    graph.sizeWhere = source.name;
    graph.notes.push_back("QAPLIB instance on a " + std::to_string(instance.rows) + " x " +
                          std::to_string(instance.columns) +
                          " grid: a layout's cost is half the QAP objective");
    if (asymmetric)
        graph.notes.push_back("the flow matrix is not symmetric: each pair weighs the mean of its two flows");
    return instance;
}

}  // namespace gridlp::cli
