/*
 * Estimates the memory a graph of a given size needs, compares it with what the process may use,
 * and throws before the large allocations are made. refuseIfTooLarge joins the other functions: a
 * need of -1 stands for a size beyond 64 bits and counts as too large.
 */
#include "storage_limit.h"

#include <charconv>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

#include "graph_input.h"
#include "gridlp/gridlp.h"

namespace gridlp::cli {

long long neededStorageBytes(int nodeCount, bool fillGrid) {
    const long long library = gridlp_working_storage_bytes(nodeCount, fillGrid ? 1 : 0);
    if (library < 0) return -1;
    const long long n = nodeCount;
    // Dividing tests whether 8 * n * n fits without computing it; n = 0 is kept away from the
    // division. For 1000 nodes the product is 8,000,000 bytes.
    if (n != 0 && n > std::numeric_limits<long long>::max() / 8 / n) return -1;
    const long long own = 8 * n * n;
    // Compared by subtraction, since the sum itself could overflow.
    if (own > std::numeric_limits<long long>::max() - library) return -1;
    return own + library;
}

long long availableMemoryBytes() {
    long long available = std::numeric_limits<long long>::max();
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell. The maximum then stays, and only a resource
    // limit can lower it.
    if (pages > 0 && pageSize > 0) available = static_cast<long long>(pages) * pageSize;
    // Each finite limit can only lower the figure, so the smallest of the three wins.
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            limit.rlim_cur < static_cast<rlim_t>(available))
            available = static_cast<long long>(limit.rlim_cur);
    }
    return available;
}

std::string byteSizeText(long long bytes) {
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    double value = static_cast<double>(bytes);
    // Starts before the first unit, as the first division leads to KiB: 1536 becomes 1.5 KiB.
    // Sizes under 1024 have returned already, so the index is never -1 below.
    int unit = -1;
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1).ptr;
    return std::string(text, end) + " " + units[unit];
}

void refuseIfTooLarge(int nodeCount, bool fillGrid, const std::string& where) {
    const long long needed = neededStorageBytes(nodeCount, fillGrid);
    const long long available = availableMemoryBytes();
    if (needed >= 0 && needed <= available) return;
    const std::string size = needed < 0 ? "more bytes than a 64-bit size can count" : byteSizeText(needed);
    throw InputError(where + ": a graph of " + std::to_string(nodeCount) + " nodes needs " + size +
                     " of working storage, more than the " + byteSizeText(available) +
                     " of memory available");
}

}  // namespace gridlp::cli
