// Weight matrices as spreadsheets and data-frame libraries write them: rows
// of numbers separated by commas, tabs or blanks, optionally with a header
// row of node names (with or without a corner cell) and a first column of
// names.
#include <charconv>
#include <limits>
#include <string>
#include <unordered_set>

#include "input_readers.h"
#include "storage_limit.h"
#include "text_lines.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

// A line of the matrix; its fields are split again when they are read, so
// that a large matrix is never held as fields.
struct DataLine {
    int number;
    std::string_view text;
    // Kept from the first split, so that the width of each row can be checked without splitting it
    // again.
    std::size_t fieldCount;
};

bool isNumber(const Field& field) { return parseNumber(field.text).has_value(); }

// A header row starts with an empty corner cell, or names a node in every
// field after its first (the first may be a corner label); a row with a
// stray word among numbers is a data row with a bad entry.
bool isHeader(const std::vector<Field>& fields) {
    if (fields.empty()) return false;
    // Settled before any number test, so column names may be numbers: ",0,1" is a header naming
    // nodes 0 and 1. By the loop below, "x,a,b" is a header too, but "x,1,b" is a data row.
    if (fields[0].text.empty()) return true;
    if (fields.size() == 1) return !isNumber(fields[0]);
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (isNumber(fields[i])) return false;
    return true;
}

// The 1-based column just past the line's last byte, where a missing entry would have started.
int columnAfter(const DataLine& line) { return static_cast<int>(line.text.size()) + 1; }

}  // namespace

// Works in passes: collect the lines that hold data, work out the layout from the first one or
// two, check the shape of the whole matrix, and only then allocate and read the weights.
// Afterwards the two triangles are merged and the names checked for duplicates. The collected
// lines are views into source.text, and any failure leaves as an exception, so no half-read graph
// is returned.
GraphInput readMatrix(const InputSource& source) {
    std::vector<DataLine> lines;
    for (const TextLine& line : splitLines(source.text))
        if (!isBlankOrComment(line.text))
            lines.push_back(DataLine{line.number, line.text, splitFields(line.text).size()});
    if (lines.empty())
        throw InputError(positionText(source, 1, 1) + ": expected a weight matrix, found " +
                         (source.text.empty() ? "an empty input" : "no rows"));

    const std::vector<Field> topFields = splitFields(lines[0].text);
    const bool header = isHeader(topFields);
    const std::size_t firstRow = header ? 1 : 0;
    if (firstRow == lines.size())
        throw InputError(positionText(source, lines[0].number, columnAfter(lines[0])) +
                         ": expected rows of weights after the header row, found none");
    const DataLine& first = lines[firstRow];
    const std::vector<Field> firstFields = splitFields(first.text);
    const std::size_t headerSize = header ? topFields.size() : 0;
    // Three signs of a name column: the first data row starts with something other than a number,
    // the header's corner is empty, or the header is one field shorter than the row. The last two
    // catch numeric row names: header "a,b" over "7,0,5" gives width 3 and n = 2, with 7 as a
    // name.
    const bool nameColumn = !isNumber(firstFields[0]) || (header && topFields[0].text.empty()) ||
                            (header && first.fieldCount == headerSize + 1);
    const std::size_t width = first.fieldCount;
    const std::size_t n = width - (nameColumn ? 1 : 0);
    if (n == 0)
        throw InputError(positionText(source, first.number, columnAfter(first)) +
                         ": expected weights after the row name, found none");
    // Must come before the casts of n to int below, which would otherwise change the value.
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw InputError(positionText(source, first.number, 1) + ": expected at most " +
                         std::to_string(std::numeric_limits<int>::max()) + " columns");
    refuseIfTooLarge(static_cast<int>(n), false, positionText(source, first.number, 1));
    // The header may hold n names, or n + 1 fields when a corner cell stands above the name
    // column. Header "a,b,c" over "0,5" has neither form (3 against n = 2) and is refused.
    if (header && headerSize != n && !(headerSize == n + 1 && nameColumn))
        throw InputError(positionText(source, lines[0].number, 1) + ": the header names " +
                         std::to_string(headerSize) + " nodes but the first row holds " + std::to_string(n) +
                         " weights; expected one name per column");
    for (std::size_t i = firstRow; i < lines.size(); ++i) {
        const DataLine& row = lines[i];
        // Equal widths are what make the later indexing of fields by offset + j valid for each
        // row. A long row is reported at its first surplus field, a short one just past its end.
        if (row.fieldCount != width) {
            const int column = row.fieldCount > width ? splitFields(row.text)[width].column : columnAfter(row);
            throw InputError(positionText(source, row.number, column) + ": row has " +
                             std::to_string(row.fieldCount) + " entries, expected " + std::to_string(width) +
                             " like the first row (a ragged matrix)");
        }
    }
    const std::size_t rowCount = lines.size() - firstRow;
    if (rowCount != n) {
        // With too many rows, point at the first surplus one; with too few, at the last row there
        // is.
        const DataLine& at = rowCount > n ? lines[firstRow + n] : lines.back();
        throw InputError(positionText(source, at.number, 1) + ": the matrix has " + std::to_string(n) +
                         " columns but " + std::to_string(rowCount) + " rows; expected a square matrix");
    }

    GraphInput graph;
    graph.n = static_cast<int>(n);
    // Row-major: the weight between i and j is at i * n + j. The rows are known to number n by
    // now, so the loops below fill each entry.
    graph.weights.resize(n * n);
    const std::size_t offset = nameColumn ? 1 : 0;
    // headerSize - n is 1 with a corner cell and 0 without, so the corner is skipped: ",a,b" has 3
    // fields and n = 2, and the names start at field 1.
    if (header)
        for (std::size_t j = 0; j < n; ++j) graph.names.emplace_back(topFields[headerSize - n + j].text);
    for (std::size_t i = 0; i < n; ++i) {
        const DataLine& row = lines[firstRow + i];
        const std::vector<Field> fields = splitFields(row.text);
        if (nameColumn) {
            const std::string name(fields[0].text);
            // Without a header the rows supply the names. With one, both sets must agree in order,
            // because the weights are stored by position: rows b, a under columns a, b would put
            // them on the wrong nodes.
            if (!header)
                graph.names.push_back(name);
            else if (name != graph.names[i])
                throw InputError(positionText(source, row.number, fields[0].column) + ": row name '" + name +
                                 "' does not match column name '" + graph.names[i] +
                                 "'; expected rows in the order of the columns");
        }
        for (std::size_t j = 0; j < n; ++j) {
            const Field& field = fields[offset + j];
            const auto value = parseNumber(field.text);
            if (!value)
                throw InputError(positionText(source, row.number, field.column) + ": expected a number, found " +
                                 (field.text.empty() ? std::string("an empty entry")
                                                     : "'" + std::string(field.text) + "'"));
            if (const std::string problem = weightProblem(*value, field.text); !problem.empty())
                throw InputError(positionText(source, row.number, field.column) + ": " + problem);
            // Tested after weightProblem, so a negative or infinite diagonal entry gets that
            // complaint instead of the self-loop one.
            if (i == j && *value != 0.0)
                throw InputError(positionText(source, row.number, field.column) + ": self-loop: weight '" +
                                 std::string(field.text) +
                                 "' on the diagonal; a node has no distance to itself, so expected 0 there");
            graph.weights[i * n + j] = *value;
        }
    }
    // The graph is undirected: a pair weighted in one triangle only gets
    // that weight in both, so that either triangle alone makes the edges.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            double& upper = graph.weights[i * n + j];
            double& lower = graph.weights[j * n + i];
            // Equal entries, two zeros included, need nothing. Below, a zero counts as "not
            // given": 0 against 5 makes both 5, while 3 against 5 is a contradiction and is
            // refused.
            if (upper == lower) continue;
            if (upper == 0.0) upper = lower;
            else if (lower == 0.0) lower = upper;
            else {
                // Both rows are split again so that the message can quote the entries as they were
                // written. It points at the lower entry, and its indices count from 1.
                const DataLine& lowerRow = lines[firstRow + j];
                const Field lowerField = splitFields(lowerRow.text)[offset + i];
                const Field upperField = splitFields(lines[firstRow + i].text)[offset + j];
                throw AsymmetricMatrix(positionText(source, lowerRow.number, lowerField.column) + ": entry (" +
                                 std::to_string(j + 1) + ", " + std::to_string(i + 1) + ") is " +
                                 std::string(lowerField.text) + " but entry (" + std::to_string(i + 1) + ", " +
                                 std::to_string(j + 1) + ") is " + std::string(upperField.text) +
                                 "; expected a symmetric matrix (or one triangle only)");
            }
        }
    // Neither a header nor a name column: the nodes are called "0", "1" and so on up to n - 1.
    if (graph.names.empty())
        for (std::size_t i = 0; i < n; ++i) graph.names.push_back(std::to_string(i));
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < n; ++i)
        if (!seen.insert(graph.names[i]).second) {
            // The message points to where the name came from: the row when only a name column
            // gives names, else the header field. Generated names are distinct, so this branch is
            // reached only with names from the input, and topFields is indexed only when there is
            // a header.
            const DataLine& at = nameColumn && !header ? lines[firstRow + i] : lines[0];
            const int column = nameColumn && !header ? 1 : topFields[headerSize - n + i].column;
            throw InputError(positionText(source, at.number, column) + ": node name '" + graph.names[i] +
                             "' given twice; expected one name per node");
        }
    return graph;
}

}  // namespace gridlp::cli
