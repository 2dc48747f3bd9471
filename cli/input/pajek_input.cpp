// Pajek's .net: "*Vertices n", then "k label [x y ...]" lines naming some
// of the vertices 1..n (the others keep their numbers as names), then
// "*Edges" or "*Arcs" with "u v [weight ...]" lines, or "*Edgeslist" and
// "*Arcslist" with "u v1 v2 ..." lines of weight 1. Arcs are undirected here:
// both directions merge by the rule, as parallel edges do. '%' starts a
// comment line; section names match in any case.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "edge_collector.h"
#include "input_readers.h"
#include "text_lines.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

// Every vertex of the count is a node at once, named or not: a count far
// beyond any graph the tool lays out is a fault of the file, refused before
// it fills the memory with names.
constexpr double kMostPajekVertices = 1e6;

enum class PajekSection { None, Vertices, Edges, EdgesList };

// Fields on runs of blanks and tabs; double quotes enclose a label.
std::vector<Field> pajekFields(std::string_view line) {
    std::vector<Field> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size()) break;
        if (line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            fields.push_back(Field{line.substr(at + 1, end - at - 1), static_cast<int>(at) + 1});
            at = end + 1;
            continue;
        }
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        fields.push_back(Field{line.substr(start, at - start), static_cast<int>(start) + 1});
    }
    return fields;
}

}  // namespace

GraphInput readPajek(const InputSource& source, const GraphReadOptions& /*options*/, ParallelRule rule) {
    EdgeCollector collector(rule, [&source](std::size_t offset) { return positionAt(source, offset); });
    PajekSection section = PajekSection::None;
    long long vertexCount = -1;
    const auto offsetOf = [&source](const TextLine& line, const Field& field) {
        return static_cast<std::size_t>(line.text.data() - source.text.data()) + static_cast<std::size_t>(field.column) - 1;
    };
    // A vertex number of the file, 1..n, as the node it is.
    const auto vertex = [&](const TextLine& line, const Field& field) {
        const auto number = parseNumber(field.text);
        if (!number || *number < 1 || *number > static_cast<double>(vertexCount) || *number != static_cast<long long>(*number))
            throw InputError(positionText(source, line.number, field.column) + ": expected a vertex number from 1 to " +
                             std::to_string(vertexCount) + ", found '" + std::string(field.text) + "'");
        return static_cast<int>(*number) - 1;
    };
    for (LineCursor cursor(source.text); ;) {
        TextLine line{};
        if (!cursor.next(line)) break;
        const std::vector<Field> fields = pajekFields(line.text);
        if (fields.empty() || fields[0].text.starts_with("%")) continue;
        if (fields[0].text.starts_with("*")) {
            const std::string name = lowered(fields[0].text);
            if (name == "*network") continue;
            if (name == "*vertices") {
                const auto count = fields.size() >= 2 ? parseNumber(fields[1].text) : std::nullopt;
                if (!count || *count < 1 || *count > kMostPajekVertices || *count != static_cast<long long>(*count))
                    throw InputError(positionText(source, line.number, 1) +
                                     ": expected '*Vertices n' with n a count of vertices from 1 to " +
                                     std::to_string(static_cast<long long>(kMostPajekVertices)));
                if (vertexCount >= 0) throw InputError(positionText(source, line.number, 1) + ": a second *Vertices; expected one network");
                vertexCount = static_cast<long long>(*count);
                for (long long v = 1; v <= vertexCount; ++v) collector.node(std::to_string(v));
                section = PajekSection::Vertices;
                continue;
            }
            if (vertexCount < 0)
                throw InputError(positionText(source, line.number, 1) + ": expected '*Vertices n' before " +
                                 std::string(fields[0].text));
            if (name == "*edges" || name == "*arcs") section = PajekSection::Edges;
            else if (name == "*edgeslist" || name == "*arcslist") section = PajekSection::EdgesList;
            else
                throw InputError(positionText(source, line.number, 1) + ": Pajek's " + std::string(fields[0].text) +
                                 " is not read; expected *Vertices, *Edges, *Arcs, *Edgeslist or *Arcslist");
            continue;
        }
        switch (section) {
        case PajekSection::None:
            throw InputError(positionText(source, line.number, 1) + ": expected '*Vertices n' first");
        case PajekSection::Vertices: {
            const int v = vertex(line, fields[0]);
            if (fields.size() >= 2 && !fields[1].text.empty()) collector.showAs(v, std::string(fields[1].text));
            break;
        }
        case PajekSection::Edges: {
            if (fields.size() < 2)
                throw InputError(positionText(source, line.number, 1) + ": expected 'u v [weight]'");
            double weight = 1.0;
            // After the weight come drawing attributes ("c Blue"), not read.
            if (fields.size() >= 3) {
                const std::string_view text = fields[2].text;
                const auto value = parseNumber(text);
                if (!value)
                    throw InputError(positionText(source, line.number, fields[2].column) +
                                     ": expected a number as the weight, found '" + std::string(text) + "'");
                if (const std::string problem = weightProblem(*value, text); !problem.empty())
                    throw InputError(positionText(source, line.number, fields[2].column) + ": " + problem);
                weight = *value;
            }
            collector.edge(vertex(line, fields[0]), vertex(line, fields[1]), weight, offsetOf(line, fields[0]));
            break;
        }
        case PajekSection::EdgesList: {
            const int u = vertex(line, fields[0]);
            for (std::size_t i = 1; i < fields.size(); ++i)
                collector.edge(u, vertex(line, fields[i]), 1.0, offsetOf(line, fields[i]));
            break;
        }
        }
    }
    if (vertexCount < 0) throw InputError(positionText(source, 1, 1) + ": expected Pajek's '*Vertices n'");
    return collector.take(source.name);
}

}  // namespace gridlp::cli
