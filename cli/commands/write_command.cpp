// gridlp write GRAPH [-o OUT.lp]: reads a graph and writes its model.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <memory>
#include <string>

#include "commands/commands.h"
#include "commands/exit_status.h"
#include "commands/grid_options.h"
#include "commands/model_options.h"
#include "commands/run_stats.h"
#include "common/signals.h"
#include "gridlp/gridlp.h"
#include "input/graph_input.h"
#include "input/graph_options.h"
#include "input/storage_limit.h"
#include "output/output_paths.h"
#include "solving/model_room.h"
#include "solving/run_grid.h"

namespace gridlp::cli {

namespace {

struct WriteValues {
    std::string graph;
    std::string output = "-";
    GraphReadOptions input;
    bool stats = false;
    bool names = false;
    bool noRoomCheck = false;
    ModelOptionValues model;
    GridOptionValues grid;
};

// From this size on write says how large the model will be.
constexpr double kLargeModelBytes = 2.0 * 1024 * 1024 * 1024;

std::string outputName(const std::string& output) {
    return output == "-" ? "standard output" : output;
}

// The room check looks at a regular file (or one still to be made) on a
// local file system: devices, pipes and FIFOs take what comes, and a network
// file system's figures are not to be trusted.
std::string destinationRoomProblem(int nodeCount, int dialect, const std::string& output, const RunGrid& grid) {
    const std::string advice = "give --no-room-check to write anyway";
    if (output == "-") {
        struct stat info{};
        if (::fstat(1, &info) != 0 || !S_ISREG(info.st_mode)) return "";
        return modelRoomProblem(nodeCount, dialect, "/dev/fd/1", advice, grid.rows(), grid.columns());
    }
    std::string target = output;
    struct stat info{};
    if (::stat(output.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return "";
        if (char* real = ::realpath(output.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    return modelRoomProblem(nodeCount, dialect, directory, advice, grid.rows(), grid.columns());
}

int runWrite(const WriteValues& values) {
    if (const std::string clash =
            sameOutputFile({{"-o", values.output}}, {{"GRAPH", values.graph}, {"--fixed", values.grid.fixedFile}});
        !clash.empty()) {
        std::fprintf(stderr, "gridlp: %s\n", clash.c_str());
        return kExitBadInput;
    }
    GraphInput input;
    RunGrid grid;
    std::vector<double> weights;
    try {
        input = readGraphInput(values.graph, values.input);
        grid = makeRunGrid(gridRequest(values.grid), input, values.graph == "-" ? "<stdin>" : values.graph);
        weights = weightMatrix(input, values.model.fillGrid, values.graph == "-" ? "<stdin>" : values.graph);
    } catch (const InputInterrupted& error) {
        std::fprintf(stderr, "gridlp: %s by %s; nothing was written\n", error.what(), interruptingSignalName());
        return interruptedExitStatus();
    } catch (const InputError& error) {
        std::fprintf(stderr, "gridlp: %s\n", error.what());
        return kExitBadInput;
    }

    gridlp_options options = toGridlpOptions(values.model);
    options.cancel = cancelFlag();
    options.grid = grid.library();
    if (!values.noRoomCheck) {
        if (const std::string problem = destinationRoomProblem(input.n, options.dialect, values.output, grid);
            !problem.empty()) {
            std::fprintf(stderr, "gridlp: %s\n", problem.c_str());
            return kExitOutputFailure;
        }
    }
    // A model of a few hundred nodes already takes gigabytes: say so before
    // the disk fills, and write it all the same (the room check above
    // refuses what cannot fit).
    if (const double bytes = modelBytesAtLeast(input.n, options.dialect, grid.rows(), grid.columns());
        bytes >= kLargeModelBytes)
        std::fprintf(stderr, "gridlp: note: the model of %d nodes takes at least %s; writing it\n", input.n,
                     modelSizeText(bytes).c_str());
    gridlp_report report{};
    const int status =
        values.output == "-"
            ? gridlp_write_model_fd(weights.data(), input.n, input.n, &options, 1, &report)
            : gridlp_write_model(weights.data(), input.n, input.n, &options, values.output.c_str(),
                                 &report);
    // A signal that came while the file was synced and renamed, after the
    // library's last look at the flag, interrupts the command all the same
    // (the model is then complete at its destination).
    if (status == GRIDLP_OK && cancelRequested()) {
        std::fprintf(stderr, "gridlp: interrupted by %s; %s\n", interruptingSignalName(),
                     values.output == "-" ? "standard output holds the whole model"
                                          : (values.output + " was written whole before it came").c_str());
        return interruptedExitStatus();
    }
    if (status == GRIDLP_ERROR_INTERRUPTED) {
        std::fprintf(stderr, "gridlp: interrupted by %s; %s\n", interruptingSignalName(),
                     values.output == "-" ? "standard output may hold part of the model"
                                          : (values.output + " was not written").c_str());
        return interruptedExitStatus();
    }
    // A grid or pins the library refuses are the user's input.
    if (status == GRIDLP_ERROR_ARGUMENT) {
        std::fprintf(stderr, "gridlp: %s\n", report.message);
        return kExitBadInput;
    }
    if (status != GRIDLP_OK) {
        // A reader that stopped reading (`| head`) took what it wanted: no
        // message for that, as from any tool in a pipeline, but no success.
        const bool readerLeft = values.output == "-" && status == GRIDLP_ERROR_WRITE && report.systemError == EPIPE;
        if (!readerLeft)
            std::fprintf(stderr, "gridlp: %s%s\n", values.output == "-" ? "standard output: " : "", report.message);
        return kExitOutputFailure;
    }
    if (values.stats) printRunStats(stderr, report, outputName(values.output), values.names ? &input : nullptr);
    return kExitSuccess;
}

}  // namespace

void addWriteCommand(CLI::App& app) {
    auto values = std::make_shared<WriteValues>();
    CLI::App* write = app.add_subcommand("write", "Write the LP model of a graph");
    write->add_option("GRAPH", values->graph, "Graph file (- for standard input)")
        ->required();
    write->add_option("-o,--output", values->output, "Model file (default and -: standard output)");
    addGraphInputOptions(write, values->input);
    addModelOptions(write, values->model);
    addGridOptions(write, values->grid);
    CLI::Option* stats = write->add_flag(
        "--stats", values->stats, "Print counts, grid side, rows per family and size to standard error");
    write->add_flag("--names", values->names, "With --stats: list the node names too")->needs(stats);
    write->add_flag("--no-room-check", values->noRoomCheck,
                    "Write even when the destination's file system has less free space than the model needs");
    write->footer(
        "Formats: a weight matrix (rows of numbers, optional header row and name column), an edge list\n"
        "('u v [weight]' per line, '#' comments), Graphviz DOT, GraphML, GML, GEXF, Pajek, or a QAPLIB\n"
        "instance (.dat), whose grid the model takes.\n\n"
        "Grid: --grid RxC (or N) writes the model on R rows and C columns; --fixed FILE pins nodes to cells\n"
        "('name row column' lines, from 0), each a row of the model.\n\n"
        "Examples:\n"
        "  gridlp write examples/graphs/grid3x3.edges -o grid3x3.lp\n"
        "  gridlp write - --cuts all --stats < graph.csv > graph.lp\n\n"
        "A model that cannot fit in the free space of the destination's file system (a regular\n"
        "file on a local file system) is refused before writing, unless --no-room-check is given.\n\n"
        "Exit status: 0 written, 1 the model could not be written, 2 bad input or usage,\n"
        "130 or 143 interrupted by SIGINT or SIGTERM (a model cut short never reaches the destination).");
    write->callback([values] { setExitStatus(runWrite(*values)); });
}

}  // namespace gridlp::cli
