#include "graph_input.h"

#include "input_readers.h"
#include "input_text.h"

namespace gridlp::cli {

GraphInput readGraphInput(const std::string& pathOrDash, const std::string& format,
                          const std::string& weightAttr) {
    InputSource source = readInputText(pathOrDash);
    dropByteOrderMark(source);
    const std::string chosen = format == "auto" ? detectFormat(source) : format;
    if (chosen == "matrix") return readMatrix(source);
    if (chosen == "edges") return readEdgeList(source);
    if (chosen == "dot") return readDot(source, weightAttr);
    if (chosen == "graphml") return readGraphml(source, weightAttr);
    throw InputError(source.name + ": unknown format '" + format + "'");
}

}  // namespace gridlp::cli
