// Times each step of a run on its own. It walks the run sequence step by step
// (the same gates, in the same order) with a clock around each step, writing
// to a real file; bench/run compares that file with buildLPFiles' own, so a
// sequence that drifted from the library's would show.
//
//   gridlp_bench_steps CASE PATH
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_graphs.h"
#include "cuts/cut_steps.h"
#include "entry/model_buffer.h"
#include "entry/run_options.h"
#include "graph/graph.h"
#include "gridlp/gridlp.h"
#include "lpwriter/line_writer.h"
#include "lpwriter/model_steps.h"
#include "model_files.h"
#include "symmetry/symmetry_steps.h"

namespace gb = gridlp::bench;

namespace {

// One clocked step. The list of these is kept in run order, and a step whose gate is closed leaves
// no entry.
struct StepTime {
    const char* name;
    bool base;  // part of the base model
    double seconds = 0.0;
    std::uint64_t rows = 0;
};

// Runs the step once and appends its time and the number of lines it ended, taken as the
// difference of the writer's running count. The braced list is evaluated left to right, so the
// clock is read before the count. Only the name's pointer is kept, so it must outlive the list;
// the callers pass literals.
template <typename Step>
void timed(gridlp::LineWriter& out, std::vector<StepTime>& times, const char* name, bool base, Step&& step) {
    const std::uint64_t before = out.linesEnded();
    const auto start = std::chrono::steady_clock::now();
    step();
    times.push_back({name, base, gb::secondsSince(start), out.linesEnded() - before});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gridlp_bench_steps CASE PATH\n");
        return 2;
    }
    std::string error;
    auto benchCase = gb::makeCase(argv[1], &error);
    if (!benchCase) {
        std::fprintf(stderr, "gridlp_bench_steps: %s\n", error.c_str());
        return 2;
    }
    // Only these two options come from the case; the others keep their defaults, and the gates
    // below read the result.
    gridlp::RunOptions options;
    options.cutMode = benchCase->cutMode;
    options.fillGrid = benchCase->fillGrid;

    const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "gridlp_bench_steps: cannot create %s\n", argv[2]);
        return 2;
    }
    std::vector<StepTime> times;
    // Starts before the writer is built, so the total also covers setting up its buffer and
    // closing the file, and is more than the sum of the steps.
    const auto runStart = std::chrono::steady_clock::now();
    {
        // Written as the project's API writes, through its large buffer.
        gridlp::LineWriter out(fd, gridlp::modelBufferSize(), gridlp::Handoff::WhenFull);
        const int n = benchCase->nodeCount;
        // Declared outside the steps because intake fills it by reference and the later steps read
        // it. Intake must therefore run first; it is not handed the writer, so its row count is 0.
        gridlp::Graph graph;
        timed(out, times, "intake", true,
              [&] { graph = gridlp::readGraph(benchCase->weights.data(), n, n, options.fillGrid); });
        timed(out, times, "objective", true, [&] { gridlp::writeObjective(out, graph); });
        timed(out, times, "placement", true, [&] { gridlp::writePlacementRows(out, graph); });
        timed(out, times, "distance", true, [&] { gridlp::writeDistanceRows(out, graph); });
        if (gridlp::symmetryGate(options))
            timed(out, times, "symmetry", false, [&] { gridlp::writeSymmetryRows(out, graph); });
        if (gridlp::starCutsGate(options))
            timed(out, times, "star", false, [&] { gridlp::writeStarCuts(out, graph); });
        // n is the case's node count, taken before intake, and not a size read back from the
        // graph.
        if (gridlp::triangleRowsGate(options, n))
            timed(out, times, "triangle", false, [&] { gridlp::writeTriangleRows(out, graph); });
        // Stays 0 when the clique gate is closed. The neighbourhood gate takes this count, so the
        // clique step has to come before it.
        int cliqueRowCount = 0;
        if (gridlp::cliqueCutsGate(options))
            timed(out, times, "clique", false, [&] { cliqueRowCount = gridlp::writeCliqueCuts(out, graph); });
        if (gridlp::fiveNodeCutsGate(options))
            timed(out, times, "five_cycle", false, [&] { gridlp::writeFiveNodeCuts(out, graph); });
        if (gridlp::neighbourhoodCutsGate(options, n, cliqueRowCount, graph.density))
            timed(out, times, "neighbourhood", false,
                  [&] { gridlp::writeNeighbourhoodCuts(out, graph, options.cutMode == 0); });
        // finish runs inside the timed step, so its cost is charged to the base model. The
        // enclosing block then destroys the writer before its descriptor is closed.
        timed(out, times, "closing", true, [&] {
            gridlp::writeClosingSections(out, graph);
            out.finish();
        });
    }
    ::close(fd);
    const double total = gb::secondsSince(runStart);

    // Sums only the steps marked as base, so the optional cuts and the untimed setup and close
    // count in the total but not here.
    double base = 0.0;
    for (const auto& step : times)
        if (step.base) base += step.seconds;
    std::printf("{\"case\": \"%s\", \"total_s\": %.6f, \"base_s\": %.6f, \"steps\": [", argv[1], total, base);
    // The separator goes before every entry but the first, which keeps the array valid JSON. The
    // row count is cast because the type behind uint64_t differs between platforms, while %llu
    // needs unsigned long long.
    for (std::size_t k = 0; k < times.size(); ++k)
        std::printf("%s{\"name\": \"%s\", \"base\": %s, \"seconds\": %.6f, \"rows\": %llu}", k ? ", " : "",
                    times[k].name, times[k].base ? "true" : "false", times[k].seconds,
                    static_cast<unsigned long long>(times[k].rows));
    std::printf("]}\n");
    return 0;
}
