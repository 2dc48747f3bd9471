// Refusing a graph whose working storage would not fit in memory, before
// anything of that size is allocated.
#pragma once

#include <string>

namespace gridlp::cli {

// Bytes the tool and the library need together for a graph of nodeCount
// nodes: the tool's own n x n matrix plus the library's working storage.
// -1 when the size does not fit in a long long.
long long neededStorageBytes(int nodeCount, bool fillGrid);

// Memory the process may use: the physical memory, or a lower address space
// or data size limit.
long long availableMemoryBytes();

// Throws InputError "<where>: a graph of N nodes needs ... of working
// storage, more than the ... of memory available" when it does not fit.
void refuseIfTooLarge(int nodeCount, bool fillGrid, const std::string& where);

// "1.5 GiB", "640 KiB", "12 bytes".
std::string byteSizeText(long long bytes);

}  // namespace gridlp::cli
