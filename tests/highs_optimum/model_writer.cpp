// Writes a model with buildLPFiles for the solver tests.
// Usage: gridlp_model_writer OUT.lp CUTMODE FILLGRID N w00 w01 ... (row-major)
// With CUTMODE 1, the switches follow as "sym,star,tri,clique,five,nbhd"
// in an optional environment-free trailing argument "switches=a,b,c,d,e,f".
// A trailing "grid=R,C" and "pins=v:cell,v:cell" write the model on that
// grid with those pins, through gridlp_write_model.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gridlp/gridlp.h"

// Exits with 2 on a bad command line, 1 when gridlp_write_model fails and 0 otherwise; the reason
// goes to stderr, so stdout holds nothing but the three result numbers.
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
    gridlp_grid grid{0, 0, 0, nullptr, nullptr};
    bool onGrid = false;
    std::vector<int> pinNodes, pinCells;
    // Named arguments are peeled off the end, in any order, until one matches no prefix. Stopping
    // at 5 keeps the five fixed arguments out of reach.
    while (last > 5) {
        const char* arg = argv[last - 1];
        if (std::strncmp(arg, "switches=", 9) == 0) {
            // A list that is too short leaves the remaining switches at 0.
            std::sscanf(arg + 9, "%d,%d,%d,%d,%d,%d", &switches[0], &switches[1], &switches[2], &switches[3],
                        &switches[4], &switches[5]);
        } else if (std::strncmp(arg, "grid=", 5) == 0) {
            std::sscanf(arg + 5, "%d,%d", &grid.rows, &grid.columns);
            onGrid = true;
        } else if (std::strncmp(arg, "pins=", 5) == 0) {
            // Pins alone also select the grid path; rows and columns then stay 0.
            onGrid = true;
            for (const char* at = arg + 5; *at;) {
                int node = 0, cell = 0, used = 0;
                // %n stores the characters read but does not count in the result, hence 2 and not
                // 3. In "3:7,4:1" the first round sets used to 3 and the comma is skipped below. A
                // malformed entry ends the list and keeps the pins before it.
                if (std::sscanf(at, "%d:%d%n", &node, &cell, &used) != 2) break;
                pinNodes.push_back(node), pinCells.push_back(cell);
                at += used;
                if (*at == ',') ++at;
            }
        } else {
            break;
        }
        --last;
    }
    // What is left from index 5 up to last must be the matrix: for N = 3 that is nine weights, so
    // last is 14.
    if (last - 5 != n * n) {
        std::fprintf(stderr, "expected %d weights, got %d\n", n * n, last - 5);
        return 2;
    }
    // The extra element gives data() something to point at even when N is 0.
    std::vector<double> weights(static_cast<std::size_t>(n) * n + 1);
    for (int k = 0; k < n * n; ++k) weights[static_cast<std::size_t>(k)] = std::strtod(argv[5 + k], nullptr);
    int rowStride = n;
    if (onGrid) {
        // The grid borrows the vectors' storage, so the pointers are taken after the last
        // push_back, which could have moved it.
        grid.fixedCount = static_cast<int>(pinNodes.size());
        grid.fixedNodes = pinNodes.data();
        grid.fixedCells = pinCells.data();
        gridlp_options options;
        gridlp_default_options(&options);
        options.cutMode = cutMode;
        options.optSymmetry = switches[0], options.optStarCuts = switches[1], options.optTriangleRows = switches[2];
        options.optCliqueCuts = switches[3], options.optFiveNodeCuts = switches[4];
        options.optNeighbourhoodCuts = switches[5];
        options.fillGrid = fillGrid;
        options.grid = &grid;
        gridlp_report report;
        if (gridlp_write_model(weights.data(), rowStride, n, &options, path, &report) != GRIDLP_OK) {
            std::fprintf(stderr, "%s\n", report.message);
            return 1;
        }
        std::printf("%d %d %d\n", report.nNodes, report.nEdges, report.iMax);
        return 0;
    }
    // This call takes the switches in another order than the command line: 2, 3, 0, 1, 4 and,
    // after fillGrid, 5.
    buildLPFiles(weights.data(), nullptr, &rowStride, &n, nullptr, &cutMode, &switches[2], &switches[3],
                 &switches[0], &switches[1], &switches[4], &fillGrid, &switches[5], &path);
    std::printf("%d %d %d\n", nNodes, nEdges, iMax);
    return 0;
}
