// Edge lists: "u v [weight]" per line (weight 1 when absent), "u" alone for
// an isolated node, '#' starts a comment, blank lines are skipped. Names
// with blanks come in double quotes or between tabs; networkx's
// write_edgelist puts a dict of attributes in place of the weight. A header
// line "source,target[,weight...]" or "from,to[,...]" (any case; commas,
// semicolons or tabs) makes a table with named columns, as spreadsheets,
// pandas, Gephi, igraph and R's write.csv write. Lines of comma-separated
// fields without a header ("a,b,2") are read as "u v [weight]" too.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "input/edge_collector.h"
#include "input/input_readers.h"
#include "input/text_lines.h"
#include "input/weight_text.h"

namespace gridlp::cli {

namespace {

// The columns of a header line, if it is one.
struct EdgeTable {
    // The defaults fit a plain "source,target" header; edgeTableHeader overwrites all of them but
    // weight, which stays unset when no column has the wanted name.
    char separator = ',';
    std::size_t source = 0;
    std::size_t target = 1;
    std::optional<std::size_t> weight;
    // The number of header fields. Rows of another length are refused, which keeps source, target
    // and weight valid as indexes into a row.
    std::size_t width = 0;
};

// Tries each separator in turn and keeps the first that puts the two end names in front. A comma
// inside a later column name does no harm: "source;target;a,b" splits at the comma into
// "source;target;a" and "b", which name no ends, and the semicolon is tried next.
std::optional<EdgeTable> edgeTableHeader(std::string_view line, const GraphReadOptions& options) {
    for (const char separator : {',', ';', '\t'}) {
        if (line.find(separator) == std::string_view::npos) continue;
        const std::vector<Field> fields = splitOn(line, separator);
        // pandas writes its index as a first column with an empty name.
        const std::size_t first = !fields.empty() && fields[0].text.empty() ? 1 : 0;
        // The size test comes first, so that both end columns exist when they are looked at.
        if (fields.size() < first + 2 || !namesEdgeEnds(fields[first].text, fields[first + 1].text)) continue;
        EdgeTable table;
        table.separator = separator;
        table.source = first;
        table.target = first + 1;
        table.width = fields.size();
        // An exact match anywhere beats one that differs in case, hence two passes: for the
        // attribute "weight", "source,target,Weight,weight" takes column 3, not column 2. Within a
        // pass the first match wins.
        for (std::size_t i = first + 2; i < fields.size() && !table.weight; ++i)
            if (fields[i].text == options.weightAttr) table.weight = i;
        for (std::size_t i = first + 2; i < fields.size() && !table.weight; ++i)
            if (lowered(fields[i].text) == lowered(options.weightAttr)) table.weight = i;
        return table;
    }
    return std::nullopt;
}

// Turns a weight field into a number in two steps: the text must parse, then weightProblem may
// still refuse the value. Both messages point at the field's own column.
double checkedWeight(const InputSource& source, int line, const Field& field, const std::string& what) {
    const std::string where = positionText(source, line, field.column);
    const std::string_view text = trimmedWeightText(field.text);
    const auto value = parseNumber(text);
    if (!value) throw InputError(where + ": expected a number as " + what + ", found '" + std::string(field.text) + "'");
    if (const std::string problem = weightProblem(*value, text); !problem.empty())
        throw InputError(where + ": " + problem);
    return *value;
}

// networkx's {'weight': 4, 'color': 'red'}: the value of key, if present.
// Throws for a dict it cannot read.
std::optional<Field> dictValue(const InputSource& source, int line, const Field& dict, const std::string& key,
                               std::vector<std::string>& keysSeen) {
    // The caller must pass a field that starts with '{', so the text is not empty here. The keys
    // met are added to keysSeen, which the caller keeps across lines for its messages.
    const std::string_view text = dict.text;
    // Only builds the error; the caller throws it. at counts from the opening brace, so with the
    // dict in column 5, at 3 is reported as column 8.
    const auto fail = [&](std::size_t at, const std::string& what) {
        return InputError(positionText(source, line, dict.column + static_cast<int>(at)) +
                          ": expected a dict of edge attributes like {'weight': 2}, " + what);
    };
    // The scan below reads text[at] without a bounds check and relies on this final '}': skipping
    // blanks, an unquoted value and the step past a quote or comma all stop at it at the latest.
    if (text.back() != '}') throw fail(text.size(), "found no closing '}'");
    std::size_t at = 1;
    const auto skipBlanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    };
    std::optional<Field> found;
    for (;;) {
        skipBlanks();
        // Ends an empty dict "{}" and also one with a comma after its last value, as Python
        // allows.
        if (text[at] == '}') break;
        const char quote = text[at];
        if (quote != '\'' && quote != '"') throw fail(at, "found no quoted key");
        const std::size_t close = text.find(quote, at + 1);
        if (close == std::string_view::npos) throw fail(at, "found an unclosed key");
        const std::string name(text.substr(at + 1, close - at - 1));
        at = close + 1;
        skipBlanks();
        if (text[at] != ':') throw fail(at, "found no ':' after the key");
        ++at;
        skipBlanks();
        // The range leaves out the quotes, so {'weight': '4'} yields the same text as {'weight':
        // 4}. A '}' or ',' inside quotes does not end the value.
        std::size_t valueStart = at, valueEnd = at;
        if (text[at] == '\'' || text[at] == '"') {
            const std::size_t end = text.find(text[at], at + 1);
            if (end == std::string_view::npos) throw fail(at, "found an unclosed value");
            valueStart = at + 1;
            valueEnd = end;
            at = end + 1;
        } else {
            while (at < text.size() && text[at] != ',' && text[at] != '}') ++at;
            valueEnd = at;
            while (valueEnd > valueStart && text[valueEnd - 1] == ' ') --valueEnd;
        }
        // Each key is kept once and no more than eight in all, which bounds both this search and
        // the length of the message that lists them.
        if (std::find(keysSeen.begin(), keysSeen.end(), name) == keysSeen.end() && keysSeen.size() < 8)
            keysSeen.push_back(name);
        // An exact key replaces whatever was found before, while one that differs in case counts
        // only if nothing was found yet. For "weight", {'Weight': 1, 'weight': 4} gives 4 in
        // either order. The loop goes on after a match, so that the rest of the dict is still
        // checked.
        if (name == key || (!found && lowered(name) == lowered(key)))
            found = Field{text.substr(valueStart, valueEnd - valueStart), dict.column + static_cast<int>(valueStart)};
        skipBlanks();
        if (text[at] == ',') {
            ++at;
            continue;
        }
        if (text[at] != '}') throw fail(at, "found '" + std::string(1, text[at]) + "' after a value");
        break;
    }
    // at stands on the '}' that ended the scan, which need not be the last character: "{'a': 1}}"
    // is refused here.
    if (at + 1 != text.size()) throw fail(at + 1, "found text after the closing '}'");
    return found;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "'" : ", '") + name + "'";
    return text;
}

// "a,b,2": a line of comma-separated fields, which a line of blank-separated
// ones (names holding a comma among them) never is.
bool isCommaSeparated(std::string_view line) {
    // A comma alone proves nothing, since names may hold one: "a,b,2" is a single blank-separated
    // field and passes, "x,1 y,2 3" makes three and does not.
    return line.find(',') != std::string_view::npos && line.find('\t') == std::string_view::npos &&
           splitEdgeFields(line).size() == 1;
}

}  // namespace

bool namesEdgeEnds(std::string_view first, std::string_view second) {
    // The longest of the words is 6 letters: longer fields are none of them.
    if (first.size() > 6 || second.size() > 6) return false;
    // The words must pair up in this order: "Source,TARGET" is a header, "source,to" and
    // "target,source" are not.
    const std::string from = lowered(first), to = lowered(second);
    return (from == "source" && to == "target") || (from == "from" && to == "to");
}

GraphInput readEdgeList(const InputSource& source, const GraphReadOptions& options, ParallelRule rule) {
    EdgeCollector collector(rule, [&source](std::size_t offset) { return positionAt(source, offset); });
    // Relies on line.text being a view into source.text, so that the pointer difference is the
    // line's offset. Columns count from 1: column 3 of a line starting at offset 20 is offset 22.
    const auto offsetOf = [&source](const TextLine& line, const Field& field) {
        return static_cast<std::size_t>(line.text.data() - source.text.data()) + static_cast<std::size_t>(field.column) - 1;
    };
    int lastLine = 1;
    std::optional<EdgeTable> table;
    // Decided by the first edge line: "a,b,2" lines, or blank-separated ones.
    std::optional<bool> commaSeparated;
    bool firstLine = true;
    std::size_t dicts = 0, dictsWithWeight = 0;
    std::vector<std::string> dictKeys;
    LineCursor cursor(source.text);
    for (TextLine line{}; cursor.next(line);) {
        if (isBlankOrComment(line.text)) continue;
        if (firstLine) {
            firstLine = false;
            // Only the first line that is neither blank nor a comment can be a header; the same
            // words further down are read as data.
            table = edgeTableHeader(line.text, options);
            if (table) {
                // Without such a column the edges weigh 1, which is acceptable only while the user
                // has not asked for an attribute by name.
                if (!table->weight && options.weightAttrGiven)
                    throw InputError(positionText(source, line.number, 1) + ": the header names no column '" +
                                     options.weightAttr + "' for the weight");
                continue;
            }
        }
        // Table rows are split whole, so a '#' inside a field such as a colour stays part of it.
        const std::string_view data = table ? line.text : withoutComment(line.text);
        if (!commaSeparated) commaSeparated = !table && isCommaSeparated(data);
        const std::vector<Field> fields =
            table ? splitOn(data, table->separator) : *commaSeparated ? splitOn(data, ',') : splitEdgeFields(data);
        if (fields.empty()) continue;
        lastLine = line.number;
        if (table) {
            if (fields.size() != table->width)
                throw InputError(positionText(source, line.number, 1) + ": row has " +
                                 std::to_string(fields.size()) + " fields, expected " +
                                 std::to_string(table->width) + " like the header");
            const Field& from = fields[table->source];
            const Field& to = fields[table->target];
            if (from.text.empty() || to.text.empty())
                throw InputError(positionText(source, line.number, (from.text.empty() ? from : to).column) +
                                 ": expected a node name, found an empty field");
            // Two separate statements fix the numbering: for a new pair the source gets the lower
            // index, which the order of evaluation of call arguments would not guarantee.
            const int u = collector.node(from.text);
            const int v = collector.node(to.text);
            const double weight =
                table->weight ? checkedWeight(source, line.number, fields[*table->weight], "the weight") : 1.0;
            collector.edge(u, v, weight, offsetOf(line, from));
            continue;
        }
        if (fields.size() > 3)
            throw InputError(positionText(source, line.number, fields[3].column) +
                             ": expected 'u v [weight]', found a fourth field '" + std::string(fields[3].text) +
                             "'");
        // The node is added before the field count is looked at, which is all that a line with an
        // isolated node needs.
        const int u = collector.node(fields[0].text);
        if (fields.size() == 1) continue;
        const int v = collector.node(fields[1].text);
        double weight = 1.0;
        // The opening brace tested here is what dictValue counts on. A dict without the attribute
        // leaves the weight at 1.
        if (fields.size() == 3 && fields[2].text.starts_with("{")) {
            ++dicts;
            if (const auto value = dictValue(source, line.number, fields[2], options.weightAttr, dictKeys)) {
                ++dictsWithWeight;
                weight = checkedWeight(source, line.number, *value, options.weightAttr);
            }
        } else if (fields.size() == 3) {
            weight = checkedWeight(source, line.number, fields[2], "the weight");
        }
        collector.edge(u, v, weight, offsetOf(line, fields[0]));
    }
    // take refuses a graph without nodes as well; testing first allows a message that speaks of
    // the edge list.
    if (collector.nodeCount() == 0)
        throw InputError(positionText(source, 1, 1) + ": expected an edge 'u v [weight]', found " +
                         (source.text.empty() ? "an empty input" : "only blank lines and comments"));
    // One dict with the attribute is enough to pass: the others then weigh 1 without a word. When
    // none has it, an attribute the user named is an error here, and the default one only gets the
    // note added below.
    if (dicts > 0 && dictsWithWeight == 0 && (options.weightAttrGiven || !dictKeys.empty())) {
        if (options.weightAttrGiven)
            throw InputError(source.name + ": no edge has the attribute '" + options.weightAttr + "'" +
                             (dictKeys.empty() ? std::string() : " (found " + joined(dictKeys) + ")"));
    }
    GraphInput graph = collector.take(positionText(source, lastLine, 1));
    // Has to follow take, which creates the graph that holds the notes. Dicts that were all empty
    // "{}" leave dictKeys empty and give no note, as nothing else could have been chosen.
    if (dicts > 0 && dictsWithWeight == 0 && !dictKeys.empty())
        graph.notes.push_back("no edge has the attribute '" + options.weightAttr + "' (found " + joined(dictKeys) +
                              "), so every edge weighs 1; --weight-attr names another");
    return graph;
}

}  // namespace gridlp::cli
