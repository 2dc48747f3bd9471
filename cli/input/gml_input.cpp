// GML, as networkx, igraph and Cytoscape write it: the one top-level
// "graph [ ... ]" list, its "node [ id N label "a" ]" and "edge [ source N
// target M weight W ]" lists in any order, every edge undirected (a directed
// graph's two directions and parallel edges merge by the rule). Names come
// from label, else name (igraph), else the id; weights from the weight
// attribute, else 1. '#' starts a comment; strings may hold &-entities.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edge_collector.h"
#include "input_readers.h"
#include "weight_text.h"

namespace gridlp::cli {

namespace {

// <list>  ::= { <key> <value> }
// <value> ::= <number> | <string> | '[' <list> ']'
// <key>   ::= a letter or '_', then letters, digits and '_'
struct GmlToken {
    // End is the default, so a token returned at the end of the text needs no filling in beyond
    // its offset, and its text is empty.
    enum Kind { End, Key, Number, String, Open, Close } kind = End;
    // This is a view into the source text, so a token is valid only while that text is alive and
    // unchanged.
    std::string_view text;  // a string without its quotes, entities unexpanded
    std::size_t offset = 0;
};

// All the state of one reading.
class GmlReader {
public:
    // The reader keeps a reference to source and a view of its text, so source must outlive the
    // reader and the tokens it hands out.
    explicit GmlReader(const InputSource& source) : source_(source), text_(source.text) {}

    // Reads one token and moves at_ past it. Every branch that returns a token consumes at least
    // one character, so the loops that call this come to an end; once the text is used up, each
    // further call returns End again.
    GmlToken next() {
        skipBlanksAndComments();
        GmlToken token;
        token.offset = at_;
        if (at_ >= text_.size()) return token;
        const char ch = text_[at_];
        if (ch == '[' || ch == ']') {
            token.kind = ch == '[' ? GmlToken::Open : GmlToken::Close;
            token.text = text_.substr(at_++, 1);
        } else if (ch == '"') {
            // The string runs to the next '"' with no backslash escapes, so a quote inside it has
            // to be written as &quot;. Line breaks, '#' and brackets inside are plain text: "a #1
            // ]" is one token.
            const std::size_t close = text_.find('"', at_ + 1);
            if (close == std::string_view::npos) fail(at_, "expected a closing '\"' of the string");
            token.kind = GmlToken::String;
            token.text = text_.substr(at_ + 1, close - at_ - 1);
            at_ = close + 1;
        } else if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
            token.kind = GmlToken::Key;
            token.text = word();
        } else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' || ch == '+' || ch == '.') {
            // Only the first character decides that this is a number. The word is kept as text, so
            // 1e-5 stays whole, an id 007 differs from an id 7, and digits are parsed only where a
            // weight is wanted.
            token.kind = GmlToken::Number;
            token.text = word();
        } else {
            fail(at_, "expected a key, a value or '[', found '" + std::string(1, ch) + "'");
        }
        return token;
    }

    // Skips the rest of a list whose '[' was read.
    void skipList(std::size_t openedAt) {
        // The depth starts at 1 for the '[' already read: for "a [ b 1 ] ]" it goes 1, 2, 1, 0.
        // Going through next() keeps brackets in strings and comments out of the count. A missing
        // ']' is reported at the opening bracket, as the end of the text would not show which list
        // is open.
        for (int depth = 1; depth > 0;) {
            const GmlToken token = next();
            if (token.kind == GmlToken::End) fail(openedAt, "expected a ']' closing this '['");
            if (token.kind == GmlToken::Open) ++depth;
            if (token.kind == GmlToken::Close) --depth;
        }
    }

    // Never returns, which lets callers dereference an optional right after a check that ends in
    // fail.
    [[noreturn]] void fail(std::size_t offset, const std::string& what) const {
        throw InputError(positionAt(source_, offset) + ": " + what);
    }

private:
    // Runs before every token, so a comment may stand wherever a blank may. A comment on a last
    // line without a line break ends with the text.
    void skipBlanksAndComments() {
        while (at_ < text_.size()) {
            const char ch = text_[at_];
            if (ch == '#') {
                const std::size_t lineEnd = text_.find('\n', at_);
                at_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd;
            } else if (std::isspace(static_cast<unsigned char>(ch))) {
                ++at_;
            } else {
                break;
            }
        }
    }

    // Takes everything up to a blank, bracket, quote or '#', so "id 12]" and "id 12#note" both
    // give 12 and leave the delimiter for the next call. The caller has checked the first
    // character, so the word is never empty.
    std::string_view word() {
        const std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) && text_[at_] != '[' &&
               text_[at_] != ']' && text_[at_] != '"' && text_[at_] != '#')
            ++at_;
        return text_.substr(start, at_ - start);
    }

    const InputSource& source_;
    std::string_view text_;
    // Offset of the next unread character; it only grows, and is at most the size of the text.
    std::size_t at_ = 0;
};

// Appends code as one to four UTF-8 bytes: 0xE9 (é) takes the second branch and gives 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9. It checks no range itself; expandedString passes on only valid
// code points.
void appendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A GML string with its entities expanded: &amp; &lt; &gt; &quot; &apos;
// and numeric ones (&#233; &#xE9;), as networkx writes what is not ASCII.
// An '&' that starts none of these stays as it is.
std::string expandedString(std::string_view raw) {
    std::string text;
    // An entity is never shorter than the bytes it stands for, so the result fits in the size of
    // raw.
    text.reserve(raw.size());
    for (std::size_t at = 0; at < raw.size(); ++at) {
        const std::size_t semicolon = raw[at] == '&' ? raw.find(';', at) : std::string_view::npos;
        // The longest code point, &#x10FFFF;, has its semicolon 9 characters after the '&', so a
        // semicolon more than 10 away belongs to ordinary text. Only the '&' is copied, and the
        // characters after it are looked at in turn: "&x&amp;" becomes "&x&".
        if (semicolon == std::string_view::npos || semicolon - at > 10) {
            text += raw[at];
            continue;
        }
        const std::string_view name = raw.substr(at + 1, semicolon - at - 1);
        std::optional<std::uint32_t> code;
        if (name == "amp") code = '&';
        else if (name == "lt") code = '<';
        else if (name == "gt") code = '>';
        else if (name == "quot") code = '"';
        else if (name == "apos") code = '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits(name.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // The whole of digits must parse, so &#12z; stays as written. Zero, the surrogates
            // D800 to DFFF and values above 10FFFF are turned down too, as they would put a NUL or
            // invalid UTF-8 into a name.
            if (!digits.empty() && *end == '\0' && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                code = static_cast<std::uint32_t>(value);
        }
        if (!code) {
            text += raw[at];
            continue;
        }
        appendUtf8(text, *code);
        // The loop's ++at then steps past the semicolon. What was appended is not scanned again,
        // so "&amp;lt;" gives "&lt;" and not "<".
        at = semicolon;
    }
    return text;
}

// What a node or edge list says, as read.
struct GmlElement {
    std::size_t offset = 0;  // of its key
    // Tokens are kept rather than values, so that a later error can point at the value itself. An
    // unset one means that the list lacks the attribute.
    std::optional<GmlToken> id, label, name, source, target, weight;
};

// A number and a string of the same characters give the same text, so id 1 and source "1" meet.
// Nothing is normalised: 1 and 1.0 are two ids.
std::string valueText(const GmlToken& token) {
    return token.kind == GmlToken::String ? expandedString(token.text) : std::string(token.text);
}

// Reads the list of a node or edge whose '[' was read; nested lists
// (graphics, attributes of Cytoscape) are skipped.
GmlElement readElement(GmlReader& reader, std::size_t offset, const std::string& weightAttr) {
    GmlElement element;
    element.offset = offset;
    std::optional<GmlToken> weightByCase;
    for (;;) {
        const GmlToken key = reader.next();
        if (key.kind == GmlToken::Close) break;
        if (key.kind != GmlToken::Key)
            reader.fail(key.offset, key.kind == GmlToken::End ? "expected a ']' closing the list"
                                                              : "expected a key, found '" + std::string(key.text) + "'");
        const GmlToken value = reader.next();
        if (value.kind == GmlToken::Open) {
            // The key of a nested list is dropped with it, so "label [ ... ]" sets no label.
            reader.skipList(value.offset);
            continue;
        }
        if (value.kind != GmlToken::Number && value.kind != GmlToken::String)
            reader.fail(value.offset, "expected a value after " + std::string(key.text));
        // A plain assignment, so the last of repeated keys wins.
        if (key.text == "id") element.id = value;
        else if (key.text == "label") element.label = value;
        else if (key.text == "name") element.name = value;
        else if (key.text == "source") element.source = value;
        else if (key.text == "target") element.target = value;
        // A separate if, not an else of the chain above: the weight attribute may itself be
        // "label" or "id", which then serves both uses. An exact match beats one by case in either
        // order; among matches by case the first is kept, so "Weight 2 WEIGHT 3" gives 2.
        if (key.text == weightAttr) element.weight = value;
        else if (!weightByCase && lowered(key.text) == lowered(weightAttr)) weightByCase = value;
    }
    if (!element.weight) element.weight = weightByCase;
    return element;
}

double edgeWeight(const InputSource& source, const GmlToken& token, const std::string& weightAttr) {
    // A quoted weight such as "2.5" is read like a bare one.
    const std::string text(trimmedWeightText(valueText(token)));
    const auto value = parseNumber(text);
    if (!value)
        throw InputError(positionAt(source, token.offset) + ": expected a number as " + weightAttr + ", found '" +
                         text + "'");
    if (const std::string problem = weightProblem(*value, text); !problem.empty())
        throw InputError(positionAt(source, token.offset) + ": " + problem);
    return *value;
}

}  // namespace

GraphInput readGml(const InputSource& source, const GraphReadOptions& options, ParallelRule rule) {
    GmlReader reader(source);
    std::optional<std::size_t> graphAt;
    // Both kinds are gathered before any is used, because an edge may come before the nodes it
    // names.
    std::vector<GmlElement> nodes, edges;
    // The top level: "Creator", "Version" and the like, then "graph [".
    for (GmlToken key = reader.next(); key.kind != GmlToken::End; key = reader.next()) {
        if (key.kind != GmlToken::Key) reader.fail(key.offset, "expected a key like 'graph', found '" + std::string(key.text) + "'");
        const GmlToken value = reader.next();
        if (value.kind == GmlToken::End) reader.fail(value.offset, "expected a value after " + std::string(key.text));
        if (value.kind != GmlToken::Open) continue;
        if (key.text != "graph") {
            reader.skipList(value.offset);
            continue;
        }
        // graphAt doubles as the mark that a graph was seen. A key "graph" with a plain value
        // never gets here.
        if (graphAt) reader.fail(key.offset, "a second graph; expected one graph");
        graphAt = key.offset;
        for (;;) {
            const GmlToken inner = reader.next();
            if (inner.kind == GmlToken::Close) break;
            if (inner.kind != GmlToken::Key)
                reader.fail(inner.offset, inner.kind == GmlToken::End
                                              ? "expected a ']' closing the graph"
                                              : "expected a key, found '" + std::string(inner.text) + "'");
            const GmlToken innerValue = reader.next();
            if (innerValue.kind == GmlToken::End) reader.fail(innerValue.offset, "expected a value after " + std::string(inner.text));
            // Plain attributes of the graph are passed over, "directed 1" among them, which is why
            // direction plays no part.
            if (innerValue.kind != GmlToken::Open) continue;
            if (inner.text == "node") nodes.push_back(readElement(reader, inner.offset, options.weightAttr));
            else if (inner.text == "edge") edges.push_back(readElement(reader, inner.offset, options.weightAttr));
            else reader.skipList(innerValue.offset);
        }
    }
    if (!graphAt) reader.fail(0, "expected GML's 'graph [ ... ]'");

    EdgeCollector collector(rule, [&source](std::size_t offset) { return positionAt(source, offset); });
    for (const GmlElement& node : nodes) {
        if (!node.id) reader.fail(node.offset, "expected an id in the node");
        const std::string id = valueText(*node.id);
        // The collector returns the old index for an id it knows, so an unchanged count reveals a
        // duplicate: for ids 1, 2, 1 the third call leaves the count at 2.
        const int before = collector.nodeCount();
        const int index = collector.node(id);
        if (collector.nodeCount() == before) reader.fail(node.offset, "a second node with id " + id);
        // The name is preferred only when asked for and present; otherwise the label comes first
        // and the name fills in for it. The chosen optional may still be empty, and the node then
        // goes by its id.
        const std::optional<GmlToken>* shown = options.nameAttr == "name" && node.name ? &node.name
                                               : node.label                           ? &node.label
                                                                                      : &node.name;
        if (options.nameAttr != "id" && shown->has_value()) collector.showAs(index, valueText(**shown));
    }
    // Edges may not add nodes, so this count is the limit for their ends.
    const int declared = collector.nodeCount();
    bool anyWeight = false;
    for (const GmlElement& edge : edges) {
        if (!edge.source || !edge.target) reader.fail(edge.offset, "expected a source and a target in the edge");
        int ends[2];
        for (int side = 0; side < 2; ++side) {
            const std::string id = valueText(side == 0 ? *edge.source : *edge.target);
            const int before = collector.nodeCount();
            ends[side] = collector.node(id);
            // Looking up an unknown id adds it to the collector, which shows as a larger count;
            // the reader then stops, so the extra node never reaches a result.
            if (ends[side] >= declared || collector.nodeCount() != before)
                reader.fail((side == 0 ? *edge.source : *edge.target).offset,
                            "expected an edge between declared nodes, found unknown node " + id);
        }
        anyWeight = anyWeight || edge.weight.has_value();
        const double weight = edge.weight ? edgeWeight(source, *edge.weight, options.weightAttr) : 1.0;
        collector.edge(ends[0], ends[1], weight, edge.offset);
    }
    // Weights silently default to 1 unless the user named the attribute: then finding it on no
    // edge is most likely a typing error. One edge that has it is enough.
    if (!edges.empty() && !anyWeight && options.weightAttrGiven)
        throw InputError(source.name + ": no edge has the attribute '" + options.weightAttr + "'");
    if (collector.nodeCount() == 0) reader.fail(*graphAt, "expected a graph, found no nodes");
    return collector.take(source.name);
}

}  // namespace gridlp::cli
