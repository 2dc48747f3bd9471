// Writes a model through the classic entry point, for comparison with the
// tool's output; with a trailing "portable", through the error-returning API
// in the portable dialect (which the classic entry point does not write).
// Usage: gridlp_cli_reference OUT.lp MATRIX.txt CUTMODE TRI CLIQUE SYM STAR FIVE FILL HOOD [portable]
// MATRIX.txt holds n, then the n x n weights row-major, separated by blanks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gridlp/gridlp.h"

int main(int argc, char** argv) {
    const bool portable = argc == 12 && std::strcmp(argv[11], "portable") == 0;
    if (argc != 11 && !portable) {
        std::fprintf(stderr, "usage: %s OUT.lp MATRIX.txt CUTMODE TRI CLIQUE SYM STAR FIVE FILL HOOD [portable]\n",
                     argv[0]);
        return 2;
    }
    std::FILE* in = std::fopen(argv[2], "r");
    int n = 0;
    if (!in || std::fscanf(in, "%d", &n) != 1 || n < 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    std::vector<double> weights(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) + 1, 0.0);
    for (std::size_t i = 0; i + 1 < weights.size(); ++i)
        if (std::fscanf(in, "%lf", &weights[i]) != 1) {
            std::fprintf(stderr, "%s: expected %d weights\n", argv[2], n * n);
            return 2;
        }
    std::fclose(in);
    int values[8];
    for (int k = 0; k < 8; ++k) values[k] = std::atoi(argv[3 + k]);
    int stride = n;
    char* path = argv[1];
    if (portable) {
        const gridlp_options options{values[0], values[1], values[2], values[3], values[4], values[5],
                                     values[7], values[6], GRIDLP_DIALECT_PORTABLE, nullptr, 0, nullptr};
        gridlp_report report;
        if (gridlp_write_model(weights.data(), stride, n, &options, path, &report) == GRIDLP_OK) return 0;
        std::fprintf(stderr, "%s\n", report.message);
        return 1;
    }
    buildLPFiles(weights.data(), nullptr, &stride, &n, nullptr, &values[0], &values[1], &values[2], &values[3],
                 &values[4], &values[5], &values[6], &values[7], &path);
    return 0;
}
