// Room for the model that `solve` writes to its temporary directory: a model
// grows with the cube of the node count (a few hundred nodes already make
// gigabytes), so a graph whose model cannot fit is refused before the disk
// fills up.
#pragma once

#include <string>

namespace gridlp::cli {

// A floor on the bytes of a model of nodeCount nodes: its distance rows
// alone, 2n(n - 1) lines of 4 x side^2 placement terms of at least eleven
// bytes each (" + 0x_0_0_0").
double modelBytesAtLeast(int nodeCount);

// "" when the floor fits the free space of directory, else the message.
std::string modelRoomProblem(int nodeCount, const std::string& directory);

}  // namespace gridlp::cli
