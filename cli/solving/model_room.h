// Room for a model before it is written: a model grows with the cube of the
// node count (a few hundred nodes already make gigabytes), so a graph whose
// model cannot fit on the destination's file system is refused before the
// disk fills up.
#pragma once

#include <string>

namespace gridlp::cli {

// A floor on the bytes of a model of nodeCount nodes in the given dialect
// (GRIDLP_DIALECT_EXACT or GRIDLP_DIALECT_PORTABLE): the exact length of its
// assignment, cell and distance rows, which every model has whatever its
// options (the objective, the optional rows and the bounds come on top).
// On a grid of rows x columns; 0 x 0: the model's square grid.
double modelBytesAtLeast(int nodeCount, int dialect, int rows = 0, int columns = 0);

// Free bytes for an unprivileged writer on the file system holding path (a
// directory, or a file there), or a negative value when that is not known:
// no such path, or a network or FUSE file system whose figures may not be
// those of the server.
double freeBytesAt(const std::string& path);

// "" when the floor fits in the free space at directory (or nothing is
// known of it), else the message, ending with advice such as "set TMPDIR
// to a directory with more room".
std::string modelRoomProblem(int nodeCount, int dialect, const std::string& directory, const std::string& advice,
                             int rows = 0, int columns = 0);

// "" when HiGHS can read a model of nodeCount nodes, else why not. HiGHS
// runs as WebAssembly, whose memory ends at 2 GiB, and reading an LP file
// takes many times its text there: the 171 MB model of a 110-node graph
// (floor 137 MiB) was read and solved, those of 120 and 150 nodes (213 and
// 471 MB, floors 164 and 375 MiB) ended in HiGHS's "Aborted()".
std::string highsMemoryProblem(int nodeCount, int dialect, int rows = 0, int columns = 0);

// Text such as "at least 14.2 GiB" for a model floor.
std::string modelSizeText(double bytes);

}  // namespace gridlp::cli
