#include "solving/model_room.h"

#include <sys/statfs.h>
#include <sys/statvfs.h>

#include "gridlp/gridlp.h"
#include "input/storage_limit.h"
#include "solving/layout.h"

namespace gridlp::cli {

namespace {

double digits(long long value) {
    double count = 1;
    while (value >= 10) value /= 10, ++count;
    return count;
}

// Sum of the digit counts of 0 .. n - 1.
double digitsBelow(long long n) {
    double total = 0;
    for (long long start = 0, width = 1, next = 10; start < n; start = next, next *= 10, ++width)
        total += static_cast<double>((next < n ? next : n) - start) * static_cast<double>(width);
    return total;
}

// Network file systems report figures of their own; FUSE ones anything.
bool freeSpaceIsLocal(long type) {
    switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
    case 0x6969UL:       // NFS
    case 0x517BUL:       // SMB
    case 0xFF534D42UL:   // CIFS
    case 0xFE534D42UL:   // SMB2
    case 0x65735546UL:   // FUSE
    case 0x00C36400UL:   // Ceph
    case 0x01021997UL:   // 9p
        return false;
    default:
        return true;
    }
}

// HiGHS's WebAssembly memory, and the share of it a model's text may take.
constexpr double kHighsMemoryBytes = 2147483648.0;
constexpr double kHighsBytesPerModelByte = 14.0;

}  // namespace

// Every row is a run of "+ NAME" pieces and a relation; a row ends in "\n".
// Assignment row of v, one per node:  + x_v_r_c + ... = 1
// Cell row of (r, c), one per cell:   + x_0_r_c + ... <= 1   (= 1 when filled)
// Distance row of i < j, four passes:
//   exact:    + d_i_j + r x_i_r_c - r x_j_r_c + c x_i_r_c - c x_j_r_c ... >= 0
//             (each coefficient written, 0 too, straight before its name)
//   portable: + d_i_j + a x_i_r_c - a x_j_r_c ... >= 0 with a = +-r +- c
//             summed, zero terms left out, a 1 not written and blanks
//             between all tokens (a wrapped line trades a blank for "\n").
double modelBytesAtLeast(int nodeCount, int dialect, int rows, int columns) {
    if (nodeCount < 1) return 0;
    const double n = nodeCount;
    if (rows < 1 || columns < 1) rows = columns = gridlp_grid_side(nodeCount);
    const double cells = static_cast<double>(rows) * columns;
    const double nodeDigits = digitsBelow(nodeCount);  // sum over v of digits(v)
    double cellDigits = 0;                             // sum over the cells of digits(r) + digits(c)
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) cellDigits += digits(r) + digits(c);

    // "+ x_" v "_" r "_" c " " is 7 bytes beside the digits.
    const double assignment = n * (7 * cells + cellDigits + 4) + cells * nodeDigits;
    const double cellRows = cells * (7 * n + 4) + cells * nodeDigits + n * cellDigits;  // "= 1\n" at least

    const double pairs = n * (n - 1) / 2;
    const double pairDigits = (n - 1) * nodeDigits;  // sum over i < j of digits(i) + digits(j)
    double distance = 0;
    if (dialect == GRIDLP_DIALECT_PORTABLE) {
        // Per pass: "+ d_" i "_" j, then per cell with a != 0 two pieces
        // " + [|a| ]x_v_r_c", then " >= 0\n".
        for (int pass = 0; pass < 4; ++pass) {
            double perCell = 0, nonzero = 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    const int a = pass % 2 == 0 ? r + c : r - c;
                    if (a == 0) continue;
                    const int magnitude = a < 0 ? -a : a;
                    const double coefficient = magnitude == 1 ? 0 : digits(magnitude) + 1;
                    perCell += 2 * (7 + coefficient + digits(r) + digits(c));
                    nonzero += 1;
                }
            distance += pairs * (5 + perCell + 6) + (1 + nonzero) * pairDigits;
        }
    } else {
        // Per pass: "+ d_" i "_" j " ", per cell four terms
        // "+ " k "x_" v "_" r "_" c " " (k is r, r, c, c), then ">= 0\n".
        const double terms = 4 * 7 * cells + 6 * cellDigits;
        distance = 4 * (pairs * (6 + terms + 5) + (1 + 2 * cells) * pairDigits);
    }
    return assignment + cellRows + distance;
}

double freeBytesAt(const std::string& path) {
    struct statfs kind{};
    if (::statfs(path.c_str(), &kind) != 0 || !freeSpaceIsLocal(static_cast<long>(kind.f_type))) return -1;
    struct statvfs disk{};
    if (::statvfs(path.c_str(), &disk) != 0) return -1;
    return static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize);
}

std::string modelSizeText(double bytes) {
    return bytes >= 9.0e18 ? std::string("more than 8 EiB") : byteSizeText(static_cast<long long>(bytes));
}

std::string modelRoomProblem(int nodeCount, int dialect, const std::string& directory, const std::string& advice,
                             int rows, int columns) {
    const double free = freeBytesAt(directory);
    if (free < 0) return "";  // nothing known: the write itself will tell
    const double needed = modelBytesAtLeast(nodeCount, dialect, rows, columns);
    if (needed <= free) return "";
    return "the model of " + std::to_string(nodeCount) + " nodes takes at least " + modelSizeText(needed) + ", but " +
           directory + " has " + modelSizeText(free) + " free (" + advice + ")";
}

std::string highsMemoryProblem(int nodeCount, int dialect, int rows, int columns) {
    const double needed = modelBytesAtLeast(nodeCount, dialect, rows, columns);
    if (needed * kHighsBytesPerModelByte <= kHighsMemoryBytes) return "";
    return "HiGHS would run out of memory: the model of " + std::to_string(nodeCount) + " nodes takes at least " +
           modelSizeText(needed) + ", and HiGHS, as WebAssembly, reads a model in at most " +
           modelSizeText(kHighsMemoryBytes) + " of memory, about " + modelSizeText(kHighsMemoryBytes / kHighsBytesPerModelByte) +
           " of model text (--solver cbc reads larger models)";
}

}  // namespace gridlp::cli
