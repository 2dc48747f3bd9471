// The column order the library hands out must be the order in which the
// names first stand in the file it writes, in both dialects.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "gridlp/gridlp.h"
#include "support/model_text.h"

namespace {

using gridlp::testing::Matrix;

// Every d_i_j and x_v_r_c of the text, once, where it first stands. A name
// starts at a 'd' or 'x' that follows no letter (a coefficient may stand
// right before it).
std::vector<std::string> namesInOrderOfFirstUse(const std::string& text) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    // The shortest name, such as d_0, has three characters, so the scan stops once fewer are left.
    // Adding to at, instead of subtracting from the size, keeps an empty text from wrapping round
    // to a huge bound.
    for (std::size_t at = 0; at + 2 < text.size(); ++at) {
        const char c = text[at];
        if ((c != 'd' && c != 'x') || text[at + 1] != '_') continue;
        if (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]))) continue;
        std::size_t end = at + 1;
        // Takes one underscore with its digits per round, so d_0_12 ends right after the 2. An
        // underscore with no digit behind it ends the name.
        while (end < text.size() && text[end] == '_' && end + 1 < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
            ++end;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        }
        std::string name = text.substr(at, end - at);
        if (seen.insert(name).second) names.push_back(std::move(name));
        // The loop's own increment then resumes at the first character after the name.
        at = end - 1;
    }
    return names;
}

std::vector<std::string> columnsOf(const Matrix& matrix, const gridlp_options& options) {
    std::vector<std::string> columns;
    // The matrix is stored densely, so the stride equals n. The lambda captures nothing and so
    // converts to a plain function pointer; the vector reaches it through the context argument,
    // and push_back copies the name, so nothing here depends on how long the library keeps it.
    const int status = gridlp_model_columns(
        matrix.values.data(), matrix.n, matrix.n, &options,
        [](const char* name, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); },
        &columns, nullptr);
    // A non-fatal check, since the ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(status, GRIDLP_OK);
    return columns;
}

TEST(ModelColumns, FollowTheFileInBothDialects) {
    Matrix path(4);
    path.edge(0, 1, 0.75), path.edge(1, 2, 2), path.edge(2, 3, 1);
    Matrix noEdges(3);
    noEdges.edge(0, 2, 0.3);  // below the edge weight
    Matrix mixed(5);
    mixed.edge(0, 4, 1), mixed.edge(1, 3, 1), mixed.at(2, 0) = 1;  // one entry below the diagonal only
    mixed.edge(3, 4, 0.49);  // just below the edge weight
    struct Case { const char* name; Matrix matrix; bool fillGrid; };
    const Case cases[] = {
        {"path", path, false},   {"path, filled grid", path, true}, {"no edges", noEdges, false},
        {"no edges, filled", noEdges, true}, {"mixed", mixed, false}, {"one node", Matrix(1), false},
        {"no node", Matrix(0), false},     {"no node, filled", Matrix(0), true},
    };
    for (const Case& c : cases) {
        for (const int dialect : {GRIDLP_DIALECT_EXACT, GRIDLP_DIALECT_PORTABLE}) {
            gridlp_options options;
            gridlp_default_options(&options);
            options.cutMode = 2;
            options.fillGrid = c.fillGrid;
            options.dialect = dialect;
            // Must describe the same run as the options above, cutMode 2 and the same fillGrid, or
            // the two sides would compare different models.
            auto run = gridlp::testing::modeOptions(2, c.fillGrid);
            const std::string text = dialect == GRIDLP_DIALECT_PORTABLE
                                         ? gridlp::testing::portableModelText(c.matrix, run)
                                         : gridlp::testing::modelText(c.matrix, run);
            EXPECT_EQ(columnsOf(c.matrix, options), namesInOrderOfFirstUse(text))
                << c.name << (dialect == GRIDLP_DIALECT_PORTABLE ? ", portable" : ", exact");
        }
    }
}

TEST(ModelColumns, RefusesBadArgumentsAndLeavesTheGlobals) {
    const Matrix matrix(2);
    gridlp_options options;
    gridlp_default_options(&options);
    const auto ignore = [](const char*, void*) {};
    constexpr int kMost = std::numeric_limits<int>::max();
    struct Case { const char* name; const double* weights; int stride; int n; const gridlp_options* options;
                  void (*column)(const char*, void*); int status; };
    // Each refused row departs from the good one only in what its name says. The short stride is 1
    // for 2 nodes; kMost stands for both stride and count, so that the stride is not too short
    // when the size is judged.
    const Case cases[] = {
        {"no options", matrix.values.data(), 2, 2, nullptr, ignore, GRIDLP_ERROR_ARGUMENT},
        {"no column function", matrix.values.data(), 2, 2, &options, nullptr, GRIDLP_ERROR_ARGUMENT},
        {"negative count", matrix.values.data(), 2, -1, &options, ignore, GRIDLP_ERROR_ARGUMENT},
        {"no weights", nullptr, 2, 2, &options, ignore, GRIDLP_ERROR_ARGUMENT},
        {"short stride", matrix.values.data(), 1, 2, &options, ignore, GRIDLP_ERROR_ARGUMENT},
        {"too large", matrix.values.data(), kMost, kMost, &options, ignore, GRIDLP_ERROR_MEMORY},
        {"good", matrix.values.data(), 2, 2, &options, ignore, GRIDLP_OK},
    };
    for (const Case& c : cases) {
        // Set again for every case, so that a call that changed them is reported under its own
        // name and not in later cases.
        nNodes = 1234, iMax = 56;
        gridlp_report report;
        EXPECT_EQ(gridlp_model_columns(c.weights, c.stride, c.n, c.options, c.column, nullptr, &report), c.status)
            << c.name;
        // Fails both for an error without a message and for a success with one.
        EXPECT_EQ(std::string(report.message).empty(), c.status == GRIDLP_OK) << c.name << ": " << report.message;
        EXPECT_EQ(nNodes, 1234) << c.name;
        EXPECT_EQ(iMax, 56) << c.name;
    }
    // The globals outlive this test, so they are zeroed for tests that run later in the same
    // process.
    nNodes = 0, iMax = 0;
}

}  // namespace
