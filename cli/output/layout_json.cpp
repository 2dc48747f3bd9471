/*
 * Builds the JSON by appending to one string in a fixed key order, without a JSON library. Text
 * taken from the graph and the facts goes through the escaping function, and cost, bound and gap
 * through a number function that gives null for what JSON cannot hold. Nodes come last, in index
 * order, so a node's place in the array is its index in the graph.
 */
#include "output/layout_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/number_text.h"
#include "common/signals.h"
#include "output/layout_text.h"

namespace gridlp::cli {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    forEachSequence(text, [&](char32_t c, std::size_t at, std::size_t length) {
        if (length == 0) {
            // An ASCII escape instead of the bad byte itself, so that the output stays valid
            // UTF-8.
            out += "\\ufffd";
            return;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out.append(text, at, length);
            }
        }
    });
    out += '"';
    return out;
}

namespace {

// JSON has no NaN or infinity.
std::string jsonNumber(double value) { return std::isfinite(value) ? numberText(value) : "null"; }

}  // namespace

std::string layoutJson(const Layout& layout, const GraphInput& graph, const LayoutFacts& facts) {
    std::string json = "{\n";
    if (!facts.gridChosen || layout.square()) json += "  \"gridSide\": " + std::to_string(layout.columns) + ",\n";
    if (facts.gridChosen) {
        json += "  \"gridRows\": " + std::to_string(layout.rows) + ",\n";
        json += "  \"gridColumns\": " + std::to_string(layout.columns) + ",\n";
    }
    json += "  \"cost\": " + jsonNumber(facts.cost) + ",\n";
    json += "  \"bound\": " + (facts.bound ? jsonNumber(*facts.bound) : "null") + ",\n";
    std::string gap = "null";
    // A cost of 0 cannot be divided by, and a bound above the cost gives 0, not a negative gap.
    // Cost 40 and bound 35 give 5 / 40 * 100 = 12.5.
    if (facts.bound) gap = facts.cost == 0.0 ? "0" : jsonNumber(std::max(0.0, (facts.cost - *facts.bound) / facts.cost * 100.0));
    json += "  \"gap\": " + gap + ",\n";
    json += "  \"status\": " + jsonString(facts.status) + ",\n";
    json += std::string("  \"optimal\": ") + (facts.optimal ? "true" : "false") + ",\n";
    json += "  \"solver\": " + jsonString(facts.solver) + ",\n";
    json += "  \"boundMethod\": " + (facts.boundMethod.empty() ? "null" : jsonString(facts.boundMethod)) + ",\n";
    json += "  \"nodes\": [";
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        if (v % 4096 == 0) stopOnSecondSignal();
        json += v == 0 ? "\n" : ",\n";
        json += "    {\"name\": " + jsonString(graph.names[v]) + ", \"row\": " + std::to_string(layout.cells[v].row) +
                ", \"column\": " + std::to_string(layout.cells[v].column) + (layout.isPinned(v) ? ", \"pinned\": true}" : "}");
    }
    // Without nodes the array closes on the line that opened it, as [].
    json += layout.cells.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

}  // namespace gridlp::cli
