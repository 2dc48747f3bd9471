/*
 * Declares the two grid options and turns their stored text into a request for the run.
 */
#include "commands/grid_options.h"

#include <stdexcept>

#include "input/grid_text.h"

namespace gridlp::cli {

// CLI11 keeps references to the fields of values and fills them at the parse, so values must
// outlive the application's parsing.
void addGridOptions(CLI::App* command, GridOptionValues& values) {
    command
        ->add_option("--grid", values.grid,
                     "Lay the graph out on a grid of ROWSxCOLUMNS cells (5x6), or N x N for N; default: the model's "
                     "square of side ceil(sqrt(n)) + 1, or a QAPLIB instance's own grid")
        ->check([](const std::string& text) -> std::string {
            try {
                parseGridChoice(text);
                return {};
            } catch (const std::invalid_argument& error) {
                return error.what();
            }
        })
        ->option_text("RxC");
    command->add_option("--fixed", values.fixedFile,
                        "Pin nodes to cells: a file of \"name row column\" lines (from 0, row 0 at the top; '#' "
                        "comments; a name with blanks in quotes)")
        ->option_text("FILE");
}

GridRequest gridRequest(const GridOptionValues& values) {
    GridRequest request;
    // Empty text leaves the request's default grid.
    if (!values.grid.empty()) request.grid = parseGridChoice(values.grid);
    request.fixedFile = values.fixedFile;
    return request;
}

}  // namespace gridlp::cli
