// Reading a graph from a file or standard input in one of the supported
// formats: weight matrix, edge list, Graphviz DOT or GraphML.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace gridlp::cli {

struct GraphInput {
    std::vector<std::string> names;  // one per node, in node order
    int n = 0;
    std::vector<double> weights;     // row-major n x n
};

// Bad input: what() is the whole one-line message, "FILE:LINE:COLUMN: ...".
// The tool prints it and exits with status 2.
class InputError : public std::runtime_error {
public:
    // Text quoted from the input may hold line breaks (a DOT string, a
    // GraphML element); they are shown as \n so that the message stays one line.
    explicit InputError(const std::string& message) : std::runtime_error(oneLine(message)) {}

private:
    static std::string oneLine(const std::string& text) {
        std::string line;
        for (const char ch : text) {
            if (ch == '\n') line += "\\n";
            else if (ch == '\r') line += "\\r";
            else line += ch;
        }
        return line;
    }
};

// A square matrix whose two triangles give a pair two different weights;
// format detection tells it apart from input that is no matrix at all.
class AsymmetricMatrix : public InputError {
public:
    using InputError::InputError;
};

// Reading stopped by SIGINT or SIGTERM (see signals.h). An InputError, so
// that callers that do not tell it apart still stop with its message.
class InputInterrupted : public InputError {
public:
    using InputError::InputError;
};

// Format names accepted by readGraphInput.
inline constexpr const char* kFormatNames[] = {"auto", "matrix", "edges", "dot", "graphml"};

// pathOrDash "-" reads standard input. format is one of kFormatNames ("auto"
// detects it from the content). weightAttr names the edge attribute holding
// the weight in DOT and GraphML (absent: weight 1). Throws InputError, and
// InputInterrupted when a signal arrives while standard input is awaited.
// Pairs weighing more than 0 but less than 0.5, which the model takes for
// no edge, are counted in a note on standard error.
GraphInput readGraphInput(const std::string& pathOrDash, const std::string& format,
                          const std::string& weightAttr);

}  // namespace gridlp::cli
