// Edge lists: "u v [weight]" per line (weight 1 when absent), "u" alone for
// an isolated node, '#' starts a comment, blank lines are skipped.
#include <string>

#include "edge_collector.h"
#include "input_readers.h"
#include "text_lines.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

std::string_view withoutComment(std::string_view line) {
    const std::size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

}  // namespace

GraphInput readEdgeList(const InputSource& source) {
    EdgeCollector collector;
    int lastLine = 1;
    for (const TextLine& line : splitLines(source.text)) {
        const std::vector<Field> fields = splitOnBlanks(withoutComment(line.text));
        if (fields.empty()) continue;
        lastLine = line.number;
        if (fields.size() > 3)
            throw InputError(positionText(source, line.number, fields[3].column) +
                             ": expected 'u v [weight]', found a fourth field '" + std::string(fields[3].text) +
                             "'");
        const int u = collector.node(std::string(fields[0].text));
        if (fields.size() == 1) continue;
        const int v = collector.node(std::string(fields[1].text));
        double weight = 1.0;
        if (fields.size() == 3) {
            const std::string where = positionText(source, line.number, fields[2].column);
            const auto value = parseNumber(fields[2].text);
            if (!value)
                throw InputError(where + ": expected a number as the weight, found '" +
                                 std::string(fields[2].text) + "'");
            if (const std::string problem = weightProblem(*value, fields[2].text); !problem.empty())
                throw InputError(where + ": " + problem);
            weight = *value;
        }
        collector.edge(u, v, weight, positionText(source, line.number, fields[0].column));
    }
    if (collector.nodeCount() == 0)
        throw InputError(positionText(source, 1, 1) + ": expected an edge 'u v [weight]', found " +
                         (source.text.empty() ? "an empty input" : "only blank lines and comments"));
    return collector.take(positionText(source, lastLine, 1));
}

}  // namespace gridlp::cli
