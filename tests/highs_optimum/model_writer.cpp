// Writes a model with buildLPFiles for the solver tests.
// Usage: gridlp_model_writer OUT.lp CUTMODE FILLGRID N w00 w01 ... (row-major)
// With CUTMODE 1, the switches follow as "sym,star,tri,clique,five,nbhd"
// in an optional environment-free trailing argument "switches=a,b,c,d,e,f".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUT.lp CUTMODE FILLGRID N [weights...] [switches=s,t,r,c,f,n]\n", argv[0]);
        return 2;
    }
    char* path = argv[1];
    int cutMode = std::atoi(argv[2]);
    int fillGrid = std::atoi(argv[3]);
    int n = std::atoi(argv[4]);
    int switches[6] = {0, 0, 0, 0, 0, 0};
    int last = argc;
    if (argc > 5 && std::strncmp(argv[argc - 1], "switches=", 9) == 0) {
        last = argc - 1;
        std::sscanf(argv[argc - 1] + 9, "%d,%d,%d,%d,%d,%d", &switches[0], &switches[1], &switches[2],
                    &switches[3], &switches[4], &switches[5]);
    }
    if (last - 5 != n * n) {
        std::fprintf(stderr, "expected %d weights, got %d\n", n * n, last - 5);
        return 2;
    }
    std::vector<double> weights(static_cast<std::size_t>(n) * n + 1);
    for (int k = 0; k < n * n; ++k) weights[static_cast<std::size_t>(k)] = std::strtod(argv[5 + k], nullptr);
    int rowStride = n;
    buildLPFiles(weights.data(), nullptr, &rowStride, &n, nullptr, &cutMode, &switches[2], &switches[3],
                 &switches[0], &switches[1], &switches[4], &fillGrid, &switches[5], &path);
    std::printf("%d %d %d\n", nNodes, nEdges, iMax);
    return 0;
}
