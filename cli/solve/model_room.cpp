/*
 * Estimates the least size of a model from its node count and compares it with the free space of a
 * directory, giving a message when it does not fit.
 */
#include "solve/model_room.h"

#include <sys/statvfs.h>

#include "solve/layout.h"
#include "storage_limit.h"

namespace gridlp::cli {

double modelBytesAtLeast(int nodeCount) {
    // Computed in double because the product would soon overflow an int: 10 nodes on a side of 4
    // already give 180 * 64 * 11 = 126720 bytes.
    const double n = nodeCount;
    const double side = gridSideFor(nodeCount);
    return 2.0 * n * (n - 1.0) * 4.0 * side * side * 11.0;
}

std::string modelRoomProblem(int nodeCount, const std::string& directory) {
    struct statvfs disk{};
    if (::statvfs(directory.c_str(), &disk) != 0) return "";  // nothing known: the write itself will tell
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize.
    const double free = static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize);
    const double needed = modelBytesAtLeast(nodeCount);
    if (needed <= free) return "";
    const auto bytes = [](double value) {
        // Converting a double beyond the range of long long would be undefined, so huge values get
        // a fixed text.
        return value >= 9.0e18 ? std::string("more than 8 EiB") : byteSizeText(static_cast<long long>(value));
    };
    return "the model of " + std::to_string(nodeCount) + " nodes takes at least " + bytes(needed) + ", but " +
           directory + " has " + bytes(free) + " free (set TMPDIR to a directory with more room)";
}

}  // namespace gridlp::cli
