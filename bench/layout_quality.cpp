// The layout search as the quality bench drives it:
//   gridlp_layout_quality graph DESCRIPTION      an edge list on standard output
//   gridlp_layout_quality search FILE SECONDS [SEED [THREADS]]
//       one line: cost, bound, seconds, moves, stop reason and peak memory.
//   gridlp_layout_quality qaplib FILE SECONDS [SEED [THREADS]]
//       a QAPLIB instance on its own grid: the search's cost, the same layout's
//       half QAP objective, the library's lower bound on that grid and its method.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "gridlp/layout_search.h"
#include "layout_quality_graphs.h"
#include "qaplib_instance.h"

namespace {

const char* stopName(int reason) {
    switch (reason) {
        case GRIDLP_SEARCH_STOP_TIME: return "time";
        case GRIDLP_SEARCH_STOP_EFFORT: return "effort";
        case GRIDLP_SEARCH_STOP_BOUND: return "bound";
        default: return "cancel";
    }
}

int search(const std::string& path, double seconds, unsigned long long seed, int threads) {
    const gridlp::bench::EdgeListGraph graph = gridlp::bench::readEdgeList(path);
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.timeLimit = seconds;
    options.seed = seed;
    options.threads = threads;
    std::vector<int> cells(static_cast<std::size_t>(graph.nodes));
    gridlp_search_report report;
    const int status = gridlp_search_layout_edges(graph.nodes, static_cast<long long>(graph.from.size()),
                                                  graph.from.data(), graph.to.data(), graph.weight.data(), &options,
                                                  cells.data(), &report);
    if (status != GRIDLP_OK) {
        std::fprintf(stderr, "gridlp_layout_quality: %s: %s\n", path.c_str(), report.message);
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("cost=%.17g bound=%.17g seconds=%.3f moves=%lld stop=%s peak_kib=%ld\n", report.cost,
                report.lowerBound, report.seconds, report.moves, stopName(report.stopReason), usage.ru_maxrss);
    return 0;
}

int qaplib(const std::string& path, double seconds, unsigned long long seed, int threads) {
    const gridlp::bench::QaplibInstance instance = gridlp::bench::readQaplib(path);
    const gridlp::bench::EdgeListGraph& graph = instance.graph;
    const long long edges = static_cast<long long>(graph.from.size());
    gridlp_search_options options;
    gridlp_default_search_options(&options);
    options.timeLimit = seconds;
    options.seed = seed;
    // A rectangle is given as a shape; a square by its side, as before.
    gridlp_grid rectangle{instance.rows, instance.columns, 0, nullptr, nullptr};
    options.gridSide = instance.side;
    options.threads = threads;
    if (instance.side == 0) options.grid = &rectangle;
    std::vector<int> cells(static_cast<std::size_t>(graph.nodes));
    gridlp_search_report searched{};
    if (gridlp_search_layout_edges(graph.nodes, edges, graph.from.data(), graph.to.data(), graph.weight.data(),
                                   &options, cells.data(), &searched) != GRIDLP_OK) {
        std::fprintf(stderr, "gridlp_layout_quality: %s: %s\n", path.c_str(), searched.message);
        return 1;
    }
    // The bound alone takes a side: on a rectangle only the search's bound,
    // on the rectangle itself, is given.
    double bound = searched.lowerBound;
    gridlp_search_report bounded{};
    if (instance.side > 0 && gridlp_layout_lower_bound_edges(graph.nodes, edges, graph.from.data(), graph.to.data(), graph.weight.data(),
                                        instance.side, &bound, &bounded) != GRIDLP_OK) {
        std::fprintf(stderr, "gridlp_layout_quality: %s: %s\n", path.c_str(), bounded.message);
        return 1;
    }
    // The method's name holds spaces, so it ends the line.
    const char* method = instance.side > 0 ? bounded.boundMethod : searched.boundMethod;
    std::printf("cost=%.17g qap_half=%.17g search_bound=%.17g bound=%.17g side=%d grid_side=%d seconds=%.3f "
                "stop=%s rows=%d columns=%d method=%s\n",
                searched.cost, gridlp::bench::halfQapObjective(instance, cells),
                searched.lowerBound, bound, instance.side, searched.gridSide, searched.seconds,
                stopName(searched.stopReason), instance.rows, instance.columns, method[0] ? method : "-");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "graph" && argc == 3) {
            std::fputs(gridlp::bench::edgeListText(gridlp::bench::graphFromDescription(argv[2])).c_str(), stdout);
            return 0;
        }
        if (command == "search" && argc >= 4 && argc <= 6)
            return search(argv[2], std::atof(argv[3]), argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1,
                          argc > 5 ? std::atoi(argv[5]) : 0);
        if (command == "qaplib" && argc >= 4 && argc <= 6)
            return qaplib(argv[2], std::atof(argv[3]), argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1,
                          argc > 5 ? std::atoi(argv[5]) : 0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gridlp_layout_quality: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "usage: gridlp_layout_quality graph KIND:ARGS:SEED | search FILE SECONDS [SEED [THREADS]]"
                 " | qaplib FILE SECONDS [SEED [THREADS]]\n");
    return 2;
}
