/*
 * Turns a case text into a dense, symmetric weight matrix and a count of its undirected edges.
 * makeCase splits the text, parses its numbers and picks one builder from the kind; the builder
 * starts from an all-zero matrix, in which zero means no edge, and reports its count through
 * edgeCount. The builders do not check n themselves, so makeCase tests it before calling them. The
 * two random builders draw from a generator seeded on entry, so the order of draws is part of what
 * defines a graph.
 */
#include "bench_graphs.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace gridlp::bench {

namespace {

// splitmix64: small, seedable, the same sequence on every platform.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
    // result lies in [0, 1) and never reaches 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// Writes both mirrored entries, which keeps the matrix symmetric. The indices are widened before
// multiplying because i * n can pass the int range: 50000 * 50000 is 2.5e9.
void setEdge(std::vector<double>& weights, int n, int i, int j, double w) {
    weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j)] = w;
    weights[static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] = w;
}

// Succeeds only if the number uses up the whole text: "12x" stops at the x and fails, as do an
// empty text and a value too large for int. *value may already have been written when this returns
// false.
bool parseInt(const std::string& text, int* value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

// An empty part between two separators is kept ("a//b" gives three parts), while an empty text
// gives none.
std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

std::vector<double> randomGraph(int n, double density, std::uint64_t seed, int* edgeCount) {
    std::vector<double> weights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    Random random{seed};
    *edgeCount = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // Each pair costs one draw, and a second for the weight only if it becomes an edge.
            // Adding or skipping a draw would change every later pair for the same seed. As unit()
            // stays below 1, density 1 keeps every pair and density 0 keeps none.
            if (random.unit() >= density) continue;
            setEdge(weights, n, i, j, 0.5 + 1.5 * random.unit());
            ++*edgeCount;
        }
    }
    return weights;
}

std::vector<double> centresGraph(int n, std::uint64_t seed, int* edgeCount) {
    std::vector<double> weights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    Random random{seed};
    const int centres = n / 2;
    const int hubs = n - centres;
    *edgeCount = 0;
    // Only a successful join advances the count; a rejected hub is simply drawn again. Every node
    // adds four new edges, so the total is 4n: n = 100 gives 50 centres, 50 hubs and 400 edges.
    const auto joinToHubs = [&](int v) {
        for (int joined = 0; joined < 4;) {
            const int hub = centres + static_cast<int>(random.next() % static_cast<std::uint64_t>(hubs));
            double& w = weights[static_cast<std::size_t>(v) * static_cast<std::size_t>(n) + static_cast<std::size_t>(hub)];
            // The matrix itself records who is joined. Since setEdge writes both halves, this also
            // catches a pair that was joined earlier from the other end.
            if (hub == v || w != 0.0) continue;
            setEdge(weights, n, v, hub, 1.0);
            ++*edgeCount;
            ++joined;
        }
    };
    for (int v = 0; v < n; ++v) joinToHubs(v);
    return weights;
}

std::vector<double> completeGraph(int n, int* edgeCount) {
    std::vector<double> weights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) setEdge(weights, n, i, j, 1.0);
    *edgeCount = n * (n - 1) / 2;
    return weights;
}

std::vector<double> torusGraph(int n, int* edgeCount) {
    std::vector<double> weights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    const int rows = 5;
    const int columns = n / rows;
    *edgeCount = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int v = r * columns + c;
            // Each node adds only its right and lower neighbour, wrapping at the border; the other
            // two edges come from its left and upper neighbours. With n = 15 there are 3 columns,
            // and node 14 joins 12 and 2.
            setEdge(weights, n, v, r * columns + (c + 1) % columns, 1.0);
            setEdge(weights, n, v, ((r + 1) % rows) * columns + c, 1.0);
            *edgeCount += 2;
        }
    }
    return weights;
}

std::optional<BenchCase> makeCase(const std::string& text, std::string* error) {
    const auto parts = splitText(text, '/');
    BenchCase benchCase;
    benchCase.text = text;
    int fill = 0;
    // The part count is tested first because the later conditions index parts. A negative node
    // count must stop here, before a builder casts it to an unsigned size.
    if (parts.size() != 4 || !parseInt(parts[1], &benchCase.nodeCount) || benchCase.nodeCount < 0 ||
        !parseInt(parts[2], &benchCase.cutMode) || !parseInt(parts[3], &fill)) {
        *error = "case must read KIND/N/CUTMODE/FILL, e.g. random0.3/100/4/0: " + text;
        return std::nullopt;
    }
    benchCase.kind = parts[0];
    benchCase.fillGrid = fill != 0;
    const int n = benchCase.nodeCount;
    if (benchCase.kind.rfind("random", 0) == 0) {
        char* end = nullptr;
        const std::string densityText = benchCase.kind.substr(6);
        const double density = std::strtod(densityText.c_str(), &end);
        if (densityText.empty() || *end != '\0' || density < 0 || density > 1) {
            *error = "random needs a density in [0, 1], e.g. random0.3: " + text;
            return std::nullopt;
        }
        // The seed follows from the case, so a case always means one graph.
        const std::uint64_t seed = 20261222u + static_cast<std::uint64_t>(n) * 1000u +
                                   static_cast<std::uint64_t>(density * 1000.0);
        benchCase.weights = randomGraph(n, density, seed, &benchCase.edgeCount);
    } else if (benchCase.kind == "centres4") {
        if (n < 12) {
            *error = "centres4 needs at least 12 nodes: " + text;
            return std::nullopt;
        }
        benchCase.weights = centresGraph(n, 20261222u + static_cast<std::uint64_t>(n), &benchCase.edgeCount);
    } else if (benchCase.kind == "complete") {
        benchCase.weights = completeGraph(n, &benchCase.edgeCount);
    } else if (benchCase.kind == "torus") {
        // Fewer than 3 columns would break the two-edges-per-node count: with n = 10 the right
        // neighbours of a row's two nodes name the same pair twice.
        if (n % 5 != 0 || n < 15) {
            *error = "torus needs a multiple of 5, at least 15: " + text;
            return std::nullopt;
        }
        benchCase.weights = torusGraph(n, &benchCase.edgeCount);
    } else {
        *error = "unknown graph kind (random<density>, centres4, complete, torus): " + text;
        return std::nullopt;
    }
    return benchCase;
}

}  // namespace gridlp::bench
