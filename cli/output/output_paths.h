// Output files are checked before any long work starts, so that a solve of
// minutes is not thrown away for a typing error in --svg, and no output may
// land on an input or on another output.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gridlp::cli {

// Options and their paths: (name, path). Empty paths are options not given;
// "-" is a standard stream.
using NamedPaths = std::vector<std::pair<std::string, std::string>>;

// For the first option (name, path) whose file cannot be written, a message
// naming the option, the path and the reason; "" when every path can be.
// A file that exists must be writable and no directory; a new one needs an
// existing directory the process may write in; and the file is opened as
// its writer will open it (a temporary file beside it, made and removed).
std::string unwritableOutput(const NamedPaths& outputs);

// "GRAPH and --json name the same file g.edges: ..." for the first output
// that leads to an input file, or "--svg and --dot name the same file ..."
// for the first two outputs that lead to one file; "" when none do. Paths
// are compared once symbolic links are followed, a dangling link counting
// as the file it would create, and hard links count as the same file.
std::string sameOutputFile(const NamedPaths& outputs, const NamedPaths& inputs = {});

}  // namespace gridlp::cli
