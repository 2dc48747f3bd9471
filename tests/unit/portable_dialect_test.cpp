// The portable dialect must be the same model as the exact text: same rows in
// the same order, each evaluating to the same left-hand side for any
// placement, written in the token form CBC and GLPK read.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lpwriter/portable_dialect.h"
#include "support/lp_rows.h"
#include "support/model_text.h"

namespace gridlp {
namespace {

using testing::LpRow;
using testing::Matrix;

// Cuts at each newline and keeps empty lines, which the section order relies on, but a newline at
// the very end of the text adds no empty last entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

bool hasRelation(const std::string& line) { return line.find_first_of("<>=") != std::string::npos; }

// Portable rows span several lines; a row ends on the line with its relation.
struct PortableModel {
    std::vector<std::string> objectiveLines;
    std::vector<std::string> rows;
    std::vector<std::string> tail;  // "Bounds" to "End"
};

// Walks the text once, in the order the sections must have. Text without "Bounds" leaves the tail
// empty, which the comparison with the exact sections then reports.
PortableModel splitPortable(const std::string& text) {
    PortableModel model;
    const auto all = lines(text);
    std::size_t k = 0;
    EXPECT_EQ(all.at(k++), "Minimize");
    while (k < all.size() && all[k] != "Subject To") model.objectiveLines.push_back(all[k++]);
    ++k;
    std::string row;
    while (k < all.size() && all[k] != "Bounds") {
        // Wrapped lines are joined by one blank, so the last token of one and the first of the
        // next stay apart.
        row += (row.empty() ? "" : " ") + all[k++];
        if (hasRelation(row)) model.rows.push_back(std::move(row)), row.clear();
    }
    // Lines gathered after the last relation would otherwise vanish without being compared.
    EXPECT_TRUE(row.empty()) << "unterminated row: " << row;
    model.tail.assign(all.begin() + static_cast<std::ptrdiff_t>(k), all.end());
    return model;
}

LpRow parsed(const std::string& text) {
    std::string error;
    const auto row = testing::parseRow(text, &error);
    EXPECT_TRUE(row) << error << ": " << text;
    return row.value_or(LpRow{});
}

bool allZero(const LpRow& row) {
    for (const auto& [name, value] : row.coefficients())
        if (value != 0.0) return false;
    return true;
}

// Every blank-separated token is a sign, a number, a name or a relation:
// nothing glued together, which is what CBC's reader needs.
void expectPortableTokens(const std::string& line) {
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        // Two blanks in a row give an empty token, which fits none of the forms below and so
        // fails.
        const std::string token = line.substr(start, end - start);
        const bool sign = token == "+" || token == "-";
        const bool relation = token == "<=" || token == ">=" || token == "=";
        const bool name = !token.empty() && (token[0] == 'x' || token[0] == 'd') &&
                          token.find_first_not_of("xd_0123456789") == std::string::npos;
        char* rest = nullptr;
        std::strtod(token.c_str(), &rest);
        // strtod must use up the whole token: 1e+06 passes, while 3x_0_2_2 stops at the x. A sign
        // in front is refused, because it has to be a token of its own.
        const bool number = !token.empty() && *rest == '\0' && token[0] != '+' && token[0] != '-';
        EXPECT_TRUE(sign || relation || name || number) << "token \"" << token << "\" in: " << line;
        start = end + 1;
    }
}

Matrix graph(int n, const std::vector<std::pair<int, int>>& edges, double weight = 1.0) {
    Matrix matrix(n);
    for (const auto& [i, j] : edges) matrix.edge(i, j, weight);
    return matrix;
}

struct ModelCase {
    const char* name;
    Matrix matrix;
    RunOptions options;
};

std::vector<ModelCase> modelCases() {
    const Matrix house = graph(5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 4}});
    const Matrix k5 = graph(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}});
    const Matrix star = graph(6, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    Matrix weighted = graph(4, {{0, 1}, {1, 2}, {2, 3}});
    weighted.edge(0, 3, 2.123456789);
    weighted.edge(1, 3, 1500000.0);
    // Twelve nodes give a grid of side 5, whose distance rows need wrapping.
    std::vector<std::pair<int, int>> ring;
    for (int v = 0; v < 12; ++v) ring.emplace_back(v, (v + 1) % 12);
    return {
        {"house, default cuts", house, testing::modeOptions(0)},
        {"house, all cuts, filled", house, testing::modeOptions(2, true)},
        {"K5, all cuts", k5, testing::modeOptions(2)},
        {"star, default cuts, filled", star, testing::modeOptions(0, true)},
        {"weighted path, base model", weighted, testing::modeOptions(4)},
        {"two nodes without edge, filled", graph(2, {}), testing::modeOptions(0, true)},
        {"twelve-ring, default cuts", graph(12, ring), testing::modeOptions(0)},
        {"no nodes, base model", graph(0, {}), testing::modeOptions(4)},
    };
}

TEST(PortableDialect, EveryRowEvaluatesAsInTheExactTextForRandomPlacements) {
    // One seeded generator runs through all cases, so a failure can be repeated, but adding or
    // moving a case changes the placements of those after it.
    std::mt19937 random(20261222);
    for (const ModelCase& c : modelCases()) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto exact = testing::splitModel(testing::modelText(c.matrix, c.options), &error);
        ASSERT_TRUE(exact) << error;
        const PortableModel portable = splitPortable(testing::portableModelText(c.matrix, c.options));

        // Rows whose terms all cancel are left out; all others keep their order.
        std::vector<LpRow> exactRows;
        for (const std::string& text : exact->rows) {
            LpRow row = parsed(text);
            if (!allZero(row)) exactRows.push_back(std::move(row));
        }
        std::vector<LpRow> portableRows;
        for (const std::string& text : portable.rows) portableRows.push_back(parsed(text));
        // Must hold before the loops below, which pair the rows by index.
        ASSERT_EQ(portableRows.size(), exactRows.size());

        // Has to be the side of the written grid, since the variables name its cells: up to 4
        // nodes give 3, 5 to 9 give 4, and the twelve-ring gives 5.
        const int side = c.matrix.n <= 4 ? 3 : c.matrix.n <= 9 ? 4 : 5;
        // A filled grid has a node for every cell, so the house's 5 nodes become 4 x 4 = 16.
        const int nodes = c.options.fillGrid ? side * side : c.matrix.n;
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < side; ++r)
            for (int col = 0; col < side; ++col) cells.emplace_back(r, col);
        for (int trial = 0; trial < 20; ++trial) {
            // Half the trials put nodes on shared cells too, so that rows fail.
            testing::Placement placement{side, {}};
            // Odd trials give each node its own cell from the shuffled list, which needs at least
            // as many cells as nodes; a filled grid uses every one. Even trials draw cells with
            // repetition.
            std::shuffle(cells.begin(), cells.end(), random);
            for (int v = 0; v < nodes; ++v)
                placement.cell.push_back(trial % 2 ? cells[static_cast<std::size_t>(v)]
                                                    : cells[random() % cells.size()]);
            const auto values = testing::placementValues(placement);
            for (std::size_t k = 0; k < exactRows.size(); ++k) {
                ASSERT_EQ(portableRows[k].relation, exactRows[k].relation) << "row " << k;
                ASSERT_EQ(portableRows[k].rhs, exactRows[k].rhs) << "row " << k;
                ASSERT_EQ(testing::leftHandSide(portableRows[k], values),
                          testing::leftHandSide(exactRows[k], values))
                    << "row " << k << ": " << portable.rows[k];
            }
        }
        // The objective and the closing sections say the same.
        std::string objective;
        for (const std::string& line : portable.objectiveLines) objective += line + " ";
        const auto exactObjective = testing::parseTerms(exact->objective);
        const auto portableObjective = testing::parseTerms(objective);
        ASSERT_TRUE(exactObjective && portableObjective);
        LpRow exactSum{*exactObjective, "", 0.0}, portableSum{*portableObjective, "", 0.0};
        // An exact objective without terms has a portable counterpart of one zero term. The sums
        // would differ by that name, so the text itself is compared, including the blank that the
        // joining above leaves at the end.
        if (exactObjective->empty()) {
            EXPECT_EQ(objective, "+ 0 x_0_0_0 ");
        } else {
            EXPECT_EQ(portableSum.coefficients(), exactSum.coefficients());
        }
        std::vector<std::string> exactTail{"Bounds"};
        exactTail.insert(exactTail.end(), exact->bounds.begin(), exact->bounds.end());
        exactTail.push_back("Integers");
        exactTail.insert(exactTail.end(), exact->integers.begin(), exact->integers.end());
        exactTail.push_back("Binaries");
        exactTail.insert(exactTail.end(), exact->binaries.begin(), exact->binaries.end());
        exactTail.push_back("End");
        EXPECT_EQ(portable.tail, exactTail);
    }
}

TEST(PortableDialect, RowsNameEachVariableOnceInShortBlankSeparatedLines) {
    for (const ModelCase& c : modelCases()) {
        SCOPED_TRACE(c.name);
        const std::string text = testing::portableModelText(c.matrix, c.options);
        // Headings are left out of the token check, as "Subject To" would split into two words
        // that are not tokens; the length limit still holds for them.
        const std::set<std::string> keywords = {"Minimize", "Subject To", "Bounds", "Integers", "Binaries", "End"};
        for (const std::string& line : lines(text)) {
            EXPECT_LE(line.size(), kPortableLineLimit) << line;
            if (!keywords.count(line)) expectPortableTokens(line);
        }
        // Looks at rows joined again from their lines, so a variable repeated on a later line of
        // the same row is found. The objective is not checked here, because its placeholder term
        // has a zero coefficient.
        for (const std::string& row : splitPortable(text).rows) {
            std::set<std::string> seen;
            for (const auto& [name, coefficient] : parsed(row).terms) {
                EXPECT_TRUE(seen.insert(name).second) << name << " twice in: " << row;
                EXPECT_NE(coefficient, 0.0) << name << " in: " << row;
            }
        }
    }
}

// Lines fed straight to the transform, as the writer hands them over.
struct LineCase {
    const char* name;
    std::string row;
    std::string expected;  // "" when the row is left out
};

// Each call makes a new dialect, because what it does with a line depends on the lines before it:
// the section reached and, for error messages, the number of the row. The output of all lines
// gathers in out.
std::string transformed(const std::vector<std::string>& input) {
    auto dialect = makePortableDialect();
    std::string out;
    for (const std::string& line : input) dialect->transformLine(line, out);
    return out;
}

TEST(PortableDialect, RewritesEachRowForm) {
    // In the second row x_0_0_1 sums to 0 + 1 = 1 and x_1_0_1 to -0 - 1 = -1, both written without
    // the 1, while x_0_0_0 and x_1_0_0 sum to 0 and drop out. In the third, -4 - 1 = -5 and 4 + 1
    // = 5. The last two have no terms left and read 0 >= 0 and 0 <= 1, which hold for every
    // placement, so nothing is written for them.
    const std::vector<LineCase> cases = {
        {"glued relation and coefficient 1", "+x_3_0_0 +x_3_1_0 +x_3_1_1 =1", "+ x_3_0_0 + x_3_1_0 + x_3_1_1 = 1\n"},
        {"coefficients glued to names sum per variable",
         "+ d_0_1 + 0x_0_0_0 - 0x_1_0_0 + 0x_0_0_0 - 0x_1_0_0 + 0x_0_0_1 - 0x_1_0_1 + 1x_0_0_1 - 1x_1_0_1 >= 0",
         "+ d_0_1 + x_0_0_1 - x_1_0_1 >= 0\n"},
        {"pair terms of one cell add up", "-4x_0_1_1 +4x_1_1_1 -1x_0_1_1 +1x_1_1_1 >= 0",
         "- 5 x_0_1_1 + 5 x_1_1_1 >= 0\n"},
        {"two blanks before the relation", "+ d_0_3 + d_1_3  >= 6", "+ d_0_3 + d_1_3 >= 6\n"},
        {"terms cancelling to a true row", "-1x_0_1_0 +1x_0_1_0 >= 0", ""},
        {"empty cell row", "<= 1", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transformed({"Minimize", "", "Subject To", c.row}),
                  "Minimize\n+ 0 x_0_0_0\nSubject To\n" + c.expected);
    }
}

TEST(PortableDialect, KeepsObjectiveWeightsAndWrapsBeforeASign) {
    // The plus inside 1e+06 belongs to the number and must not start a new term.
    EXPECT_EQ(transformed({"Minimize", "+0.75d_0_1 +1e+06d_0_2 +2.12346d_1_2 "}),
              "Minimize\n+ 0.75 d_0_1 + 1e+06 d_0_2 + 2.12346 d_1_2\n");

    std::string longRow, expected;
    for (int v = 0; v < 40; ++v) longRow += "+ 3x_" + std::to_string(v) + "_2_2 ";
    longRow += ">= 0";
    const std::string text = transformed({"Minimize", "", "Subject To", longRow});
    const auto all = lines(text);
    // Three lines come before the row, "Minimize", the placeholder objective and "Subject To", so
    // more than four in all mean that the row was wrapped.
    ASSERT_GT(all.size(), 4u);
    std::string joined;
    for (std::size_t k = 3; k < all.size(); ++k) {
        EXPECT_LE(all[k].size(), kPortableLineLimit);
        if (k > 3) {
            // All terms here are positive, so a line starting with anything but a plus was broken
            // inside a term or before the relation.
            EXPECT_EQ(all[k][0], '+') << "continuation must start at a sign: " << all[k];
        }
        joined += (k > 3 ? " " : "") + all[k];
    }
    const LpRow row = parsed(joined);
    EXPECT_EQ(row.terms.size(), 40u);
    EXPECT_EQ(row.relation, ">=");
}

TEST(PortableDialect, RefusesARowThatCanNeverHold) {
    // One real node: the anchor row of the symmetry step has no term, 0 >= 1.
    for (const std::string& row : {std::string(">= 1"), std::string("+ x_0_0_0 - x_0_0_0 = 1")}) {
        // Neither row has a term left after summing, which gives 0 >= 1 and 0 = 1. Unlike a row
        // reading 0 >= 0, they cannot be dropped, since that could turn a model with no solution
        // into one that has some.
        try {
            // A row that can hold comes first, so the message has to count rows to name the bad
            // one as row 2.
            transformed({"Minimize", "", "Subject To", "+ x_0_0_0 = 1", row});
            ADD_FAILURE() << "accepted: " << row;
        } catch (const DialectError& refused) {
            EXPECT_NE(std::string(refused.what()).find("row 2"), std::string::npos) << refused.what();
        }
    }
}

TEST(PortableDialect, RefusesAnInfiniteWeight) {
    // CBC and GLPK would read "Infinity" as one more variable and solve another model.
    try {
        // The message must name d_0_1, the variable with the infinite weight, and not its finite
        // neighbour.
        transformed({"Minimize", "+Infinityd_0_1 +d_0_2 ", "Subject To"});
        ADD_FAILURE() << "an infinite weight was written";
    } catch (const DialectError& refused) {
        EXPECT_NE(std::string(refused.what()).find("d_0_1 has an infinite coefficient"), std::string::npos)
            << refused.what();
    }
}

}  // namespace
}  // namespace gridlp
