// What solve and layout print and write once a layout is in hand: the grid
// and its cost on standard output, and the optional SVG and DOT files.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "input/graph_input.h"
#include "output/picture_options.h"
#include "solving/layout.h"
#include "solving/solution.h"

namespace gridlp::cli {

struct PictureFiles {
    std::string svg;  // "" for none
    std::string dot;
};

// The grid, then "cost: C", then "status: S" and, when a limit stopped the
// solver and it told its best bound B, "best bound: B" and "gap: G%" with
// G = (C - B) / C * 100 (0 when C is 0).
void printLayout(std::FILE* out, const Layout& layout, const GraphInput& graph, double cost,
                 const SolverSolution& solution, const std::string& solverName);

// "status: ..." line text of a solution, without the line break.
std::string statusLine(const SolverSolution& solution, const std::string& solverName);

// Writes text to standard output after what stdio holds; gives up, false,
// when SIGINT or SIGTERM interrupts a write that waits (a full pipe).
bool writeStandardOutput(const std::string& text);

// Writes the pictures that were asked for, the SVG as options say
// (output/picture_options.h: the whole grid or the part in use, a
// deadline); false (and a message on standard error) when one cannot be
// written.
bool writePictures(const PictureFiles& files, const Layout& layout, const GraphInput& graph, double cost,
                   const PictureOptions& options = {});

// Writes the JSON text to path as writeTextFile (common/text_file.h) does,
// or to standard output for "-"; false (and a message on standard error)
// when it cannot.
bool writeJsonFile(const std::string& path, const std::string& json);

}  // namespace gridlp::cli
