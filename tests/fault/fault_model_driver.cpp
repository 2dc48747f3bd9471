// Writes one model through the shared library, for fault and limit tests
// that watch a whole process (peak memory, valgrind, signals).
// Usage: gridlp_fault_driver ENTRY GRAPH NODES CUTMODE FILLGRID TARGET
//   ENTRY  classic (buildLPFiles), path (gridlp_write_model) or fd
//          (gridlp_write_model_fd to standard output; TARGET is ignored)
//   GRAPH  complete (weights 1 and 2.5 alternating), empty, or mixed (a
//          five-clique, a heavy five-cycle, a hub of degree 5 and a leaf,
//          on 12 nodes, the rest isolated)
// Exit status: the gridlp status code (0 for buildLPFiles), 64 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"

namespace {

std::vector<double> graphWeights(const std::string& kind, int n) {
    std::vector<double> w(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    auto edge = [&](int i, int j, double weight) {
        if (i >= n || j >= n) return;
        w[static_cast<std::size_t>(i) * n + j] = weight;
        w[static_cast<std::size_t>(j) * n + i] = weight;
    };
    if (kind == "complete") {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) edge(i, j, (i + j) % 2 ? 1.0 : 2.5);
    } else if (kind == "mixed") {
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) edge(i, j, 1.0);
        for (int k = 0; k < 5; ++k) edge(5 + k, 5 + (k + 1) % 5, 0.9);
        for (int other : {0, 5, 6, 7, 8}) edge(10, other, 1.0);
        edge(10, 11, 2.5);
    } else if (kind != "empty") {
        w.clear();
    }
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s classic|path|fd complete|empty|mixed NODES CUTMODE FILLGRID TARGET\n", argv[0]);
        return 64;
    }
    const std::string entry = argv[1];
    int n = std::atoi(argv[3]);
    int cutMode = std::atoi(argv[4]);
    int fillGrid = std::atoi(argv[5]);
    std::vector<double> weights = graphWeights(argv[2], n);
    if (n < 0 || (weights.empty() && n > 0)) {
        std::fprintf(stderr, "unknown graph %s\n", argv[2]);
        return 64;
    }
    weights.push_back(0.0);  // a valid address also for n = 0

    if (entry == "classic") {
        int off = 0;
        int rowStride = n;
        char* path = argv[6];
        buildLPFiles(weights.data(), nullptr, &rowStride, &n, nullptr, &cutMode, &off, &off, &off, &off, &off,
                     &fillGrid, &off, &path);
        return 0;
    }
    gridlp_options options;
    gridlp_default_options(&options);
    options.cutMode = cutMode;
    options.fillGrid = fillGrid;
    gridlp_report report;
    int status;
    if (entry == "path") {
        status = gridlp_write_model(weights.data(), n, n, &options, argv[6], &report);
    } else if (entry == "fd") {
        status = gridlp_write_model_fd(weights.data(), n, n, &options, 1, &report);
    } else {
        std::fprintf(stderr, "unknown entry %s\n", entry.c_str());
        return 64;
    }
    if (status != GRIDLP_OK) std::fprintf(stderr, "%s\n", report.message);
    return status;
}
