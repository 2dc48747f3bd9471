// The checkers the writer fuzz target relies on (the structure of a model,
// and the portable dialect against the exact text) must reject each kind of
// damage they are there to find, and accept the real models.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "gridlp/gridlp.h"
#include "support/model_invariants.h"
#include "support/model_text.h"
#include "support/portable_equivalence.h"

namespace {

using gridlp::testing::Matrix;
using gridlp::testing::modelText;
using gridlp::testing::modelViolation;
using gridlp::testing::modeOptions;

// Five nodes: a triangle with a tail, so every family has something to say.
Matrix sampleGraph() {
    // The damage cases below depend on these edges and on the node count. The objective case
    // searches for "+ 2.5 d_1_2", which comes from the weight of edge 1-2, and the cases with
    // x_4_3_3, x_16_0_0 and d_0_5 assume exactly five nodes. Change the graph and those strings
    // together.
    Matrix m(5);
    m.edge(0, 1);
    m.edge(1, 2, 2.5);
    m.edge(0, 2, 0.9);
    m.edge(2, 3);
    m.edge(3, 4, 0.5);
    return m;
}

// Returns void because ASSERT_NE needs that. A failed search leaves only this function, with the
// text undamaged, so the calling test goes on and then also fails for want of a violation.
void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "no " << from;
    text.replace(at, from.size(), to);
}

// The line breaks on both sides make the match a whole "Bounds" line, so the new row becomes the
// last constraint before that section.
void insertRow(std::string& text, const std::string& row) { replaceFirst(text, "\nBounds\n", "\n" + row + "\nBounds\n"); }

TEST(ModelInvariants, AcceptTheRealModels) {
    const Matrix m = sampleGraph();
    for (const int cutMode : {-1, 0, 1, 2, 3})
        for (const bool fill : {false, true}) {
            const std::string text = modelText(m, modeOptions(cutMode, fill));
            const auto violation = modelViolation(text, m.n, fill);
            // The streamed message is evaluated only when the expectation fails, so an empty
            // violation is never dereferenced.
            EXPECT_FALSE(violation) << "cutMode " << cutMode << (fill ? " filled: " : ": ") << *violation;
        }
    // Graphs too small for a triangle, down to no nodes at all, with filling on so that dummy
    // nodes still occupy the grid.
    for (const int n : {0, 1, 2}) {
        Matrix small(n);
        EXPECT_FALSE(modelViolation(modelText(small, modeOptions(0, true)), n, true)) << "n = " << n;
    }
}

TEST(ModelInvariants, RejectEachKindOfDamage) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* fragment;  // expected in the violation
        // Passed to the checker only; the text is always generated with filling. The last case
        // uses this: it damages nothing, and false alone must make the dummies out of range.
        bool checkAsFilled = true;
    };
    // iMax is 4 for five nodes; with filling the nodes 5 to 15 are dummies.
    const Case cases[] = {
        {"last line break lost", [](std::string& t) { t.pop_back(); }, "no line break"},
        {"carriage returns", [](std::string& t) { replaceFirst(t, "Minimize\n", "Minimize\r\n"); }, "carriage"},
        {"sections swapped", [](std::string& t) { replaceFirst(t, "Integers\n", "Binaries\n"); }, "out of order"},
        {"text after End", [](std::string& t) { t += "+ x_0_0_0 <= 1\n"; }, "out of order"},
        {"a row that does not parse", [](std::string& t) { insertRow(t, "+ x_0_0_0 x_0_0_1 <= 1"); }, "parse"},
        {"an unknown variable", [](std::string& t) { insertRow(t, "+ y_1 >= 0"); }, "undeclared"},
        {"a node beyond the dummies", [](std::string& t) { insertRow(t, "+ x_16_0_0 <= 1"); }, "out of range"},
        {"a grid column beyond the grid", [](std::string& t) { insertRow(t, "+ x_0_0_4 <= 1"); }, "out of range"},
        {"a distance with its indices reversed", [](std::string& t) { insertRow(t, "+ d_1_0 >= 1"); },
         "out of range"},
        {"a distance to a dummy node", [](std::string& t) { insertRow(t, "+ d_0_5 >= 1"); }, "out of range"},
        {"a binary left out", [](std::string& t) { replaceFirst(t, "\nx_4_3_3\n", "\n"); }, "undeclared"},
        {"a distance left undeclared",
         [](std::string& t) {
             // Both bounds and the Integers entry have to go, so that no declaration of d_0_1
             // remains while the rows still use it. The upper bound 6 is 2 * 4 - 2, the longest
             // distance on a grid of side 4.
             replaceFirst(t, "\n1 <= d_0_1\nd_0_1 <= 6\n", "\n");
             replaceFirst(t, "Integers\nd_0_1\n", "Integers\n");
         },
         "undeclared"},
        {"a binary declared for a dummy node", [](std::string& t) { replaceFirst(t, "\nEnd\n", "\nx_5_0_0\nEnd\n"); },
         "unexpected"},
        {"dummy variables in a model checked without filling", [](std::string&) {}, "out of range", false},
    };
    const Matrix m = sampleGraph();
    const std::string sound = modelText(m, modeOptions(2, true));
    // The undamaged text must pass first, or a violation below could not be put down to the
    // damage.
    ASSERT_FALSE(modelViolation(sound, m.n, true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so damage doesn't add up.
        std::string text = sound;
        c.damage(text);
        const auto violation = modelViolation(text, m.n, c.checkAsFilled);
        ASSERT_TRUE(violation);
        // Looking for the fragment shows that the checker objected for the intended reason and not
        // to some side effect of the damage.
        EXPECT_NE(violation->find(c.fragment), std::string::npos) << *violation;
    }
}

}  // namespace

namespace {

// The same run in the portable dialect, through the error-returning API.
std::string portableText(const Matrix& m, bool fill) {
    gridlp_options options;
    gridlp_default_options(&options);
    // Same cut mode as the exact text in the test below, so that the two models differ in dialect
    // only.
    options.cutMode = 2;
    options.fillGrid = fill;
    options.dialect = GRIDLP_DIALECT_PORTABLE;
    // An anonymous in-memory file gives the descriptor call a target that can be measured and read
    // back without a path to clean up.
    const int fd = ::memfd_create("gridlp-portable", MFD_CLOEXEC);
    gridlp_report report;
    // EXPECT and not ASSERT, since a function returning a string can't use the latter.
    EXPECT_EQ(gridlp_write_model_fd(m.values.data(), m.n, m.n, &options, fd, &report), GRIDLP_OK) << report.message;
    // Seeking to the end yields the length in bytes; pread then takes its own offset 0, so no
    // rewind is needed.
    std::string text(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    ::close(fd);
    return text;
}

TEST(PortableEquivalence, HoldsForTheRealDialectAndFailsOnEachKindOfDamage) {
    const Matrix m = sampleGraph();
    const std::string exact = modelText(m, modeOptions(2, true));
    const std::string portable = portableText(m, true);
    ASSERT_FALSE(gridlp::testing::portableMismatch(exact, portable));

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* fragment;
    };
    const Case cases[] = {
        {"a right-hand side changed", [](std::string& t) { replaceFirst(t, " = 1\n", " = 2\n"); }, "right-hand side"},
        {"a relation changed", [](std::string& t) { replaceFirst(t, " >= 0\n", " <= 0\n"); }, "relation"},
        {"a coefficient changed", [](std::string& t) { replaceFirst(t, " + 2 x_0_", " + 3 x_0_"); }, "has"},
        {"an objective weight changed", [](std::string& t) { replaceFirst(t, "+ 2.5 d_1_2", "+ 2.4 d_1_2"); },
         "objective"},
        {"a row left out",
         [](std::string& t) {
             // 11 is the length of "Subject To\n", so start is the first character of the first
             // row.
             const std::size_t start = t.find("Subject To\n") + 11;
             // The + 1 takes the line break along: with start 100 and the break at 120, 21
             // characters go and no blank line stays behind.
             t.erase(start, t.find('\n', start) + 1 - start);
         },
         "row 1"},
        {"two rows on one overlong line",
         [](std::string& t) {
             const std::size_t start = t.find("Subject To\n") + 11;
             // Swapping the break for a blank keeps every term and the total length, so only the
             // line length can give this damage away.
             t[t.find('\n', start)] = ' ';
         },
         "characters"},
        {"a binary left out of the closing sections", [](std::string& t) { replaceFirst(t, "\nx_4_3_3\n", "\n"); },
         "closing sections"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the portable text is damaged; the exact one stays the fixed reference.
        std::string text = portable;
        c.damage(text);
        const auto mismatch = gridlp::testing::portableMismatch(exact, text);
        // Stops the test before the next line would dereference an empty result.
        ASSERT_TRUE(mismatch);
        EXPECT_NE(mismatch->find(c.fragment), std::string::npos) << *mismatch;
    }
}

}  // namespace
