// What the caller tells the picture writers beyond the layout itself.
#pragma once

#include <chrono>
#include <optional>

namespace gridlp::cli {

struct PictureOptions {
    // The user chose the grid (its shape, or cells to pin nodes to): the SVG
    // draws all of it. Otherwise it draws only the rows and columns between
    // the first and last occupied ones, dropping the square grid's spare
    // empty rows.
    bool wholeGrid = false;

    // When this time passes while the SVG is being drawn, the rest of it is
    // drawn cheaply (straight edges, no labels), so that a run's time limit
    // covers the picture too; none: no limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

}  // namespace gridlp::cli
