/*
 * Runs one step on the graph read from a square matrix and cuts its output into lines without
 * their breaks.
 */
#include "support/step_output.h"

#include <stdexcept>

namespace gridlp::testing {

std::vector<std::string> stepLines(const Matrix& matrix, const Step& step, bool fillGrid) {
    Graph graph = readGraph(matrix.values.data(), matrix.n, matrix.n, fillGrid);
    const std::string text = writtenText([&](LineWriter& out) { step(out, graph); });
    if (!text.empty() && text.back() != '\n') throw std::runtime_error("step left an unfinished line");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // The check above guarantees a closing line break, so find succeeds; empty output gives no
        // lines.
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace gridlp::testing
