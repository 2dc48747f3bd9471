// The graphs the benchmark writes models for, made from a case text such as
// "random0.3/100/4/0" (kind / node count / cutMode / fillGrid), so that the
// benchmark, the memory child and the peer all build the very same matrix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gridlp::bench {

struct BenchCase {
    std::string text;       // the case as given
    std::string kind;       // "random<density>", "centres4", "complete" or "torus"
    int nodeCount = 0;
    int cutMode = 4;        // 4: no optional step, the base model
    bool fillGrid = false;
    std::vector<double> weights;  // nodeCount x nodeCount, row-major, symmetric
    int edgeCount = 0;
};

// The parts of text between separators ("a/b" -> "a", "b"; a trailing
// separator adds no empty part).
std::vector<std::string> splitText(const std::string& text, char separator);

// Parses and builds a case; nullopt with a message in *error when the text
// does not name one.
std::optional<BenchCase> makeCase(const std::string& text, std::string* error);

// Random graph: each pair is an edge with the given probability, its weight
// drawn from [0.5, 2) so that the objective prints varied six-digit numbers.
std::vector<double> randomGraph(int n, double density, std::uint64_t seed, int* edgeCount);
// Every pair an edge of weight 1 (strong: above the clique threshold 0.9).
std::vector<double> completeGraph(int n, int* edgeCount);
// Half the nodes are centres of degree exactly 4, each joined to four random
// hubs of the other half; every hub is also joined to four random hubs. The
// hubs' larger degrees give each centre many two-level neighbourhood trees.
std::vector<double> centresGraph(int n, std::uint64_t seed, int* edgeCount);
// A torus of 5 rows: every node has degree 4 (n must be a multiple of 5, >= 15).
std::vector<double> torusGraph(int n, int* edgeCount);

}  // namespace gridlp::bench
