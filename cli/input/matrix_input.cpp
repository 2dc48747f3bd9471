// Weight matrices as spreadsheets and data-frame libraries write them: rows
// of numbers separated by commas, tabs or blanks, optionally with a header
// row of node names (with or without a corner cell) and a first column of
// names.
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "edge_collector.h"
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
    std::size_t fieldCount;
};

struct MatrixEntry {
    std::size_t column;
    double weight;
};

bool isNumber(const Field& field) { return parseNumber(field.text).has_value(); }

// A header row starts with an empty corner cell, or names a node in every
// field after its first (the first may be a corner label); a row with a
// stray word among numbers is a data row with a bad entry. Looks at the
// fields a few at a time, as a first line may hold millions.
bool isHeaderLine(std::string_view line) {
    const std::vector<Field> head = splitFields(line, 2);
    if (head.empty()) return false;
    if (head[0].text.empty()) return true;
    if (head.size() == 1) return !isNumber(head[0]);
    if (isNumber(head[1])) return false;
    // A row of so many names is refused for its size whatever it is.
    if (countFields(line) > 100000) return true;
    const std::vector<Field> fields = splitFields(line);
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (isNumber(fields[i])) return false;
    return true;
}

int columnAfter(const DataLine& line) { return static_cast<int>(line.text.size()) + 1; }

}  // namespace

GraphInput readMatrix(const InputSource& source, ParallelRule rule) {
    // The rows are kept (as views of the text) only as far as a square
    // matrix can reach; past that they are counted, so that a long input
    // of short lines costs nothing per line.
    std::vector<DataLine> lines;
    std::size_t keep = SIZE_MAX;
    std::size_t lineCount = 0;
    std::optional<DataLine> firstRagged;
    DataLine last{};
    LineCursor cursor(source.text);
    for (TextLine line{}; cursor.next(line);) {
        if (isBlankOrComment(line.text)) continue;
        const DataLine data{line.number, line.text, countFields(line.text)};
        ++lineCount;
        last = data;
        if (lines.size() < keep) {
            lines.push_back(data);
            // A header and n rows of at most n + 1 fields each.
            if (lines.size() == 2) keep = std::max(lines[0].fieldCount, lines[1].fieldCount) + 2;
        } else if (!firstRagged && data.fieldCount != lines.back().fieldCount) {
            firstRagged = data;
        }
    }
    if (lines.empty())
        throw InputError(positionText(source, 1, 1) + ": expected a weight matrix, found " +
                         (source.text.empty() ? "an empty input" : "no rows"));

    const bool header = isHeaderLine(lines[0].text);
    const std::size_t firstRow = header ? 1 : 0;
    if (firstRow == lines.size())
        throw InputError(positionText(source, lines[0].number, columnAfter(lines[0])) +
                         ": expected rows of weights after the header row, found none");
    const DataLine& first = lines[firstRow];
    const std::vector<Field> firstFields = splitFields(first.text, 1);
    const std::size_t headerSize = header ? lines[0].fieldCount : 0;
    const bool nameColumn = !isNumber(firstFields[0]) || (header && splitFields(lines[0].text, 1)[0].text.empty()) ||
                            (header && first.fieldCount == headerSize + 1);
    const std::size_t width = first.fieldCount;
    const std::size_t n = width - (nameColumn ? 1 : 0);
    if (n == 0)
        throw InputError(positionText(source, first.number, columnAfter(first)) +
                         ": expected weights after the row name, found none");
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw InputError(positionText(source, first.number, 1) + ": expected at most " +
                         std::to_string(std::numeric_limits<int>::max()) + " columns");
    refuseIfTooLarge(static_cast<int>(n), false, positionText(source, first.number, 1));
    const std::vector<Field> topFields = splitFields(lines[0].text);
    if (header && headerSize != n && !(headerSize == n + 1 && nameColumn))
        throw InputError(positionText(source, lines[0].number, 1) + ": the header names " +
                         std::to_string(headerSize) + " nodes but the first row holds " + std::to_string(n) +
                         " weights; expected one name per column");
    const auto refuseRagged = [&](const DataLine& row) {
        const int column = row.fieldCount > width ? splitFields(row.text)[width].column : columnAfter(row);
        throw InputError(positionText(source, row.number, column) + ": row has " + std::to_string(row.fieldCount) +
                         " entries, expected " + std::to_string(width) + " like the first row (a ragged matrix)");
    };
    for (std::size_t i = firstRow; i < lines.size(); ++i)
        if (lines[i].fieldCount != width) refuseRagged(lines[i]);
    if (firstRagged) refuseRagged(*firstRagged);
    const std::size_t rowCount = lineCount - firstRow;
    if (rowCount != n) {
        const DataLine& at = rowCount > n ? lines[firstRow + n] : last;
        throw InputError(positionText(source, at.number, 1) + ": the matrix has " + std::to_string(n) +
                         " columns but " + std::to_string(rowCount) + " rows; expected a square matrix");
    }

    GraphInput graph;
    graph.n = static_cast<int>(n);
    graph.sizeWhere = positionText(source, first.number, 1);
    const std::size_t offset = nameColumn ? 1 : 0;
    if (header)
        for (std::size_t j = 0; j < n; ++j) graph.names.emplace_back(topFields[headerSize - n + j].text);
    // The nonzero entries of the upper triangle by row, and of the lower
    // triangle by column, each in increasing order of the other index.
    std::vector<std::vector<MatrixEntry>> upper(n);
    std::vector<std::vector<MatrixEntry>> lower(n);
    std::size_t selfLoops = 0;
    std::string firstSelfLoop;
    std::size_t merged = 0;
    std::string firstMerge;
    for (std::size_t i = 0; i < n; ++i) {
        const DataLine& row = lines[firstRow + i];
        const std::vector<Field> fields = splitFields(row.text);
        if (nameColumn) {
            const std::string name(fields[0].text);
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
            if (*value == 0.0) continue;
            if (i == j && selfLoops++ == 0)
                firstSelfLoop = "weight " + std::string(field.text) + " at " +
                                positionText(source, row.number, field.column);
            if (j > i) upper[i].push_back(MatrixEntry{j, *value});
            else if (j < i) lower[j].push_back(MatrixEntry{i, *value});
        }
    }
    // The graph is undirected: a pair weighted in one triangle only gets
    // that weight, so that either triangle alone makes the edges.
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<MatrixEntry>& above = upper[i];
        const std::vector<MatrixEntry>& below = lower[i];
        std::size_t a = 0, b = 0;
        while (a < above.size() || b < below.size()) {
            const std::size_t j = b == below.size() || (a < above.size() && above[a].column < below[b].column)
                                      ? above[a].column
                                      : below[b].column;
            const bool inAbove = a < above.size() && above[a].column == j;
            const bool inBelow = b < below.size() && below[b].column == j;
            double weight = inAbove ? above[a].weight : below[b].weight;
            // Summed, the matrix is a directed graph's: both entries count,
            // equal or not.
            if (inAbove && inBelow &&
                (rule == ParallelRule::Sum || (rule == ParallelRule::Max && above[a].weight != below[b].weight))) {
                const double both = rule == ParallelRule::Sum ? above[a].weight + below[b].weight
                                                               : std::max(above[a].weight, below[b].weight);
                if (merged++ == 0)
                    firstMerge = "entries (" + std::to_string(i + 1) + ", " + std::to_string(j + 1) + ") and (" +
                                 std::to_string(j + 1) + ", " + std::to_string(i + 1) + "): " +
                                 weightText(above[a].weight) + (rule == ParallelRule::Sum ? " + " : " and ") +
                                 weightText(below[b].weight);
                weight = both;
            } else if (inAbove && inBelow && above[a].weight != below[b].weight) {
                const DataLine& lowerRow = lines[firstRow + j];
                const Field lowerField = splitFields(lowerRow.text)[offset + i];
                const Field upperField = splitFields(lines[firstRow + i].text)[offset + j];
                throw AsymmetricMatrix(positionText(source, lowerRow.number, lowerField.column) + ": entry (" +
                                       std::to_string(j + 1) + ", " + std::to_string(i + 1) + ") is " +
                                       std::string(lowerField.text) + " but entry (" + std::to_string(i + 1) +
                                       ", " + std::to_string(j + 1) + ") is " + std::string(upperField.text) +
                                       "; expected a symmetric matrix (or one triangle only)");
            }
            graph.edges.push_back(GraphEdge{static_cast<int>(i), static_cast<int>(j), weight});
            a += inAbove ? 1 : 0;
            b += inBelow ? 1 : 0;
        }
        std::vector<MatrixEntry>().swap(upper[i]);
        std::vector<MatrixEntry>().swap(lower[i]);
    }
    if (selfLoops > 0)
        graph.notes.push_back("dropped " + countOf(selfLoops, "self-loop", "self-loops") +
                              " on the diagonal: a node has no distance to itself, so such an edge means nothing "
                              "on the grid (the first: " + firstSelfLoop + ")");
    if (merged > 0)
        graph.notes.push_back(countOf(merged, "pair of nodes has", "pairs of nodes have") +
                              (rule == ParallelRule::Sum ? " weights in both triangles; "
                                                         : " different weights in the two triangles; ") +
                              (rule == ParallelRule::Sum ? "they add up" : "the larger counts") +
                              " (the first: " + firstMerge + ")");
    if (graph.names.empty())
        for (std::size_t i = 0; i < n; ++i) graph.names.push_back(std::to_string(i));
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < n; ++i)
        if (!seen.insert(graph.names[i]).second) {
            const DataLine& at = nameColumn && !header ? lines[firstRow + i] : lines[0];
            const int column = nameColumn && !header ? 1 : topFields[headerSize - n + i].column;
            throw InputError(positionText(source, at.number, column) + ": node name '" + graph.names[i] +
                             "' given twice; expected one name per node");
        }
    return graph;
}

}  // namespace gridlp::cli
