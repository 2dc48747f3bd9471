// The clique bound tables, exported as the library's own.
#include "cuts/clique_bounds.h"
#include "gridlp/gridlp.h"

namespace {
using gridlp::kCliqueDistanceSum;
using gridlp::kQuasiCliqueDistanceSum;
}  // namespace

// Entry k here is entry k of kCliqueDistanceSum, copied one at a time. The result is a separate,
// writable array of ints, so a program that stores into rhsClique does not change the library's
// own table.
int rhsClique[16] = {
    kCliqueDistanceSum[0],  kCliqueDistanceSum[1],  kCliqueDistanceSum[2],  kCliqueDistanceSum[3],
    kCliqueDistanceSum[4],  kCliqueDistanceSum[5],  kCliqueDistanceSum[6],  kCliqueDistanceSum[7],
    kCliqueDistanceSum[8],  kCliqueDistanceSum[9],  kCliqueDistanceSum[10], kCliqueDistanceSum[11],
    kCliqueDistanceSum[12], kCliqueDistanceSum[13], kCliqueDistanceSum[14], kCliqueDistanceSum[15]};
// Copied in the same way, index for index. A new entry needs both the array size and this list
// extended.
int rhsQuasiClique[16] = {
    kQuasiCliqueDistanceSum[0],  kQuasiCliqueDistanceSum[1],  kQuasiCliqueDistanceSum[2],
    kQuasiCliqueDistanceSum[3],  kQuasiCliqueDistanceSum[4],  kQuasiCliqueDistanceSum[5],
    kQuasiCliqueDistanceSum[6],  kQuasiCliqueDistanceSum[7],  kQuasiCliqueDistanceSum[8],
    kQuasiCliqueDistanceSum[9],  kQuasiCliqueDistanceSum[10], kQuasiCliqueDistanceSum[11],
    kQuasiCliqueDistanceSum[12], kQuasiCliqueDistanceSum[13], kQuasiCliqueDistanceSum[14],
    kQuasiCliqueDistanceSum[15]};
