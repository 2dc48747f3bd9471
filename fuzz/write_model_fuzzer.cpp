// Writer fuzz target: a small random matrix and random options go through
// both entry points; the three files (classic entry, error-returning API to
// a path and to a descriptor) must be byte-identical, the run's figures must
// match the matrix, and the model must pass the structural checks. The
// portable dialect of the same run must state the same rows. A NaN,
// infinite or negative weight the error-returning API must refuse; the
// matrix then goes on with usable weights in their place.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "fuzz_support.h"
#include "gridlp/gridlp.h"
#include "support/model_invariants.h"
#include "support/portable_equivalence.h"

namespace {

// The weights that matter to intake and to number formatting: below, at and
// above the 0.5 threshold, non-integers, negatives and the non-finite ones.
constexpr double kWeights[] = {0.0, 0.5, 0.9, 0.91, 1.0, 2.5, 0.49999, -1.0, 1500000.0,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
constexpr int kSwitchValues[] = {0, 1, 7, -1};

struct Case {
    int n = 0;
    int rowStride = 0;
    std::vector<double> weights;
    gridlp_options options{};
};

Case decode(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Case c;
    c.n = in.ConsumeIntegralInRange(0, 12);
    c.rowStride = c.n + in.ConsumeIntegralInRange(0, 3);
    gridlp_default_options(&c.options);
    c.options.cutMode = in.ConsumeIntegralInRange(-1, 4);
    int* switches[] = {&c.options.optTriangleRows, &c.options.optCliqueCuts, &c.options.optSymmetry,
                       &c.options.optStarCuts, &c.options.optFiveNodeCuts, &c.options.optNeighbourhoodCuts};
    for (int* value : switches) *value = kSwitchValues[in.ConsumeIntegralInRange(0, 3)];
    c.options.fillGrid = in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 9) : 0;
    const bool symmetric = in.ConsumeBool();
    // Padding past column n - 1 holds edge weights: a reader that strays there would add edges.
    c.weights.assign(static_cast<std::size_t>(c.n) * static_cast<std::size_t>(c.rowStride) + 1, 1.0);
    const int last = static_cast<int>(std::size(kWeights)) - 1;
    for (int i = 0; i < c.n; ++i)
        for (int j = 0; j < c.n; ++j) {
            if (symmetric && j < i) continue;
            const double w = kWeights[in.ConsumeIntegralInRange(0, last)];
            c.weights[static_cast<std::size_t>(i * c.rowStride + j)] = w;
            if (symmetric) c.weights[static_cast<std::size_t>(j * c.rowStride + i)] = w;
        }
    return c;
}

// Edges as intake must find them: upper triangle, 0.5 or more, or NaN.
int countEdges(const Case& c) {
    int edges = 0;
    for (int i = 0; i < c.n; ++i)
        for (int j = i + 1; j < c.n; ++j) {
            const double w = c.weights[static_cast<std::size_t>(i * c.rowStride + j)];
            if (std::isnan(w) || w >= 0.5) ++edges;
        }
    return edges;
}

// The first pair i < j whose weight the error-returning API refuses (NaN,
// infinite or negative), as "i and j", or "" when there is none.
std::string refusedPair(const Case& c) {
    for (int i = 0; i < c.n; ++i)
        for (int j = i + 1; j < c.n; ++j) {
            const double w = c.weights[static_cast<std::size_t>(i * c.rowStride + j)];
            if (std::isnan(w) || std::isinf(w) || w < 0.0) return std::to_string(i) + " and " + std::to_string(j);
        }
    return {};
}

// The same matrix with every refused pair given a weight the API takes, so
// that the rest of the checks still run on its shape.
void replaceRefusedWeights(Case& c) {
    for (int i = 0; i < c.n; ++i)
        for (int j = i + 1; j < c.n; ++j) {
            double& w = c.weights[static_cast<std::size_t>(i * c.rowStride + j)];
            if (std::isnan(w)) w = 1.0;
            else if (std::isinf(w)) w = w > 0.0 ? 1500000.0 : 0.0;
            else if (w < 0.0) w = 0.0;
        }
}

// Both error-returning entries refuse the matrix, name the pair, and write
// nothing: no byte to the descriptor, no file at the path.
void expectRefusal(const Case& c, const std::string& pair, const std::string& apiPath) {
    using gridlp::fuzzing::fail;
    gridlp_report report;
    const int fd = ::memfd_create("gridlp-fuzz-refused", MFD_CLOEXEC);
    if (fd < 0) fail("memfd_create failed");
    const int status = gridlp_write_model_fd(c.weights.data(), c.rowStride, c.n, &c.options, fd, &report);
    const std::string written = gridlp::fuzzing::readDescriptor(fd);
    ::close(fd);
    if (status != GRIDLP_ERROR_ARGUMENT || !written.empty())
        fail("gridlp_write_model_fd took a weight of nodes " + pair + ": status " + std::to_string(status));
    if (std::string(report.message).find("nodes " + pair + " ") == std::string::npos)
        fail(std::string("the refusal does not name nodes ") + pair + ": " + report.message);
    if (gridlp_write_model(c.weights.data(), c.rowStride, c.n, &c.options, apiPath.c_str(), &report) !=
            GRIDLP_ERROR_ARGUMENT ||
        ::access(apiPath.c_str(), F_OK) == 0)
        fail("gridlp_write_model took a weight of nodes " + pair);
}

std::string classicFile(Case& c, const std::string& path) {
    int options[] = {c.options.cutMode, c.options.optTriangleRows, c.options.optCliqueCuts, c.options.optSymmetry,
                     c.options.optStarCuts, c.options.optFiveNodeCuts, c.options.fillGrid,
                     c.options.optNeighbourhoodCuts};
    char* name = const_cast<char*>(path.c_str());
    buildLPFiles(c.weights.data(), nullptr, &c.rowStride, &c.n, nullptr, &options[0], &options[1], &options[2],
                 &options[3], &options[4], &options[5], &options[6], &options[7], &name);
    return gridlp::fuzzing::readFile(path);
}

std::string scratchDirectory() {
    static const std::string directory = gridlp::fuzzing::makeScratchDirectory("gridlp-write-fuzz");
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gridlp::fuzzing::fail;
    Case c = decode(data, size);
    const std::string directory = scratchDirectory();
    const std::string classicPath = directory + "/classic.lp";
    const std::string apiPath = directory + "/api.lp";
    ::unlink(apiPath.c_str());
    if (const std::string pair = refusedPair(c); !pair.empty()) {
        expectRefusal(c, pair, apiPath);
        replaceRefusedWeights(c);
    }

    const std::string classic = classicFile(c, classicPath);
    const int edges = countEdges(c);
    const int side = gridlp::testing::expectedGridSide(c.n);
    if (nNodes != c.n || nEdges != edges || iMax != side)
        fail("globals after buildLPFiles: nNodes " + std::to_string(nNodes) + " nEdges " + std::to_string(nEdges) +
             " iMax " + std::to_string(iMax) + ", expected " + std::to_string(c.n) + " " + std::to_string(edges) +
             " " + std::to_string(side));
    const double density = c.n < 2 ? std::nan("") : edges / (c.n * (c.n - 1) * 0.5);
    if (std::isnan(density) ? !std::isnan(edgeDensity) : edgeDensity != static_cast<float>(density))
        fail("edgeDensity " + std::to_string(edgeDensity) + ", expected " + std::to_string(density));

    gridlp_report report;
    const int fd = ::memfd_create("gridlp-fuzz-model", MFD_CLOEXEC);
    if (fd < 0) fail("memfd_create failed");
    if (gridlp_write_model_fd(c.weights.data(), c.rowStride, c.n, &c.options, fd, &report) != GRIDLP_OK)
        fail(std::string("gridlp_write_model_fd failed: ") + report.message);
    const std::string fromDescriptor = gridlp::fuzzing::readDescriptor(fd);
    ::close(fd);
    if (report.nNodes != c.n || report.nEdges != edges || report.iMax != side ||
        report.bytesWritten != static_cast<long long>(fromDescriptor.size()))
        fail("report figures do not match the run");

    if (gridlp_write_model(c.weights.data(), c.rowStride, c.n, &c.options, apiPath.c_str(), &report) != GRIDLP_OK)
        fail(std::string("gridlp_write_model failed: ") + report.message);
    const std::string fromPath = gridlp::fuzzing::readFile(apiPath);
    const auto entries = gridlp::fuzzing::directoryEntries(directory);
    if (entries.size() != 2) fail("scratch directory holds " + std::to_string(entries.size()) + " entries, expected 2");

    if (classic != fromDescriptor) fail("buildLPFiles and gridlp_write_model_fd wrote different bytes");
    if (classic != fromPath) fail("buildLPFiles and gridlp_write_model wrote different bytes");
    if (auto violation = gridlp::testing::modelViolation(classic, c.n, c.options.fillGrid != 0))
        fail("model violates an invariant: " + *violation);

    // The portable dialect says the same, or refuses with a reason.
    gridlp_options portable = c.options;
    portable.dialect = GRIDLP_DIALECT_PORTABLE;
    const int portableFd = ::memfd_create("gridlp-fuzz-portable", MFD_CLOEXEC);
    const int status = gridlp_write_model_fd(c.weights.data(), c.rowStride, c.n, &portable, portableFd, &report);
    const std::string portableText = gridlp::fuzzing::readDescriptor(portableFd);
    ::close(portableFd);
    if (status == GRIDLP_ERROR_ARGUMENT && report.message[0] != '\0') return 0;
    if (status != GRIDLP_OK) fail(std::string("the portable dialect failed: ") + report.message);
    if (auto mismatch = gridlp::testing::portableMismatch(classic, portableText))
        fail("the portable dialect differs: " + *mismatch);
    return 0;
}
