#include "graph_input.h"

namespace gridlp::cli {

GraphInput readGraphInput(const std::string& pathOrDash, const std::string&, const std::string&) {
    throw InputError(pathOrDash + ": reading graphs is not implemented yet");
}

}  // namespace gridlp::cli
