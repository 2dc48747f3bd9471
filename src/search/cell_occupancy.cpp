#include "search/cell_occupancy.h"

namespace gridlp::search {

namespace {

// An array of int per cell against two ints per slot at most half full:
// the table pays once the cells outnumber the nodes this many times.
constexpr long long kDenseCellsPerNode = 8;
constexpr long long kDenseCellsAlways = 1 << 16;

}  // namespace

bool CellOccupancy::sparseFor(long long cellCount, int nodeCount) {
    return cellCount > kDenseCellsAlways && cellCount > kDenseCellsPerNode * nodeCount;
}

double CellOccupancy::bytesFor(long long cellCount, int nodeCount) {
    if (!sparseFor(cellCount, nodeCount)) return static_cast<double>(cellCount) * sizeof(int);
    // At most 4 slots per node (the table is kept at most half full).
    return 4.0 * static_cast<double>(nodeCount + 1) * sizeof(Slot);
}

CellOccupancy::CellOccupancy(long long cellCount, int nodeCount) : sparse_(sparseFor(cellCount, nodeCount)) {
    if (!sparse_) {
        dense_.assign(static_cast<std::size_t>(cellCount), kEmptyCell);
        return;
    }
    int bits = 1;
    while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(nodeCount) + 2) ++bits;
    shift_ = 64 - bits;
    mask_ = (std::size_t{1} << bits) - 1;
    slots_.assign(mask_ + 1, Slot{kEmptyCell, kEmptyCell});
}

int CellOccupancy::find(int cell) const {
    for (std::size_t at = home(cell);; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.cell == cell) return slot.node;
        if (slot.cell == kEmptyCell) return kEmptyCell;
    }
}

void CellOccupancy::set(int cell, int node) {
    if (!sparse_) {
        dense_[cell] = node;
        return;
    }
    if (node == kEmptyCell) return erase(cell);
    std::size_t at = home(cell);
    while (slots_[at].cell != kEmptyCell && slots_[at].cell != cell) at = (at + 1) & mask_;
    slots_[at] = Slot{cell, node};
}

// Linear probing without tombstones: the entries after the freed slot that
// could live in it move back, so that every search still ends at a free slot.
void CellOccupancy::erase(int cell) {
    std::size_t hole = home(cell);
    while (slots_[hole].cell != cell) {
        if (slots_[hole].cell == kEmptyCell) return;
        hole = (hole + 1) & mask_;
    }
    for (std::size_t next = (hole + 1) & mask_; slots_[next].cell != kEmptyCell; next = (next + 1) & mask_) {
        const std::size_t wanted = home(slots_[next].cell);
        // slots_[next] may fill the hole when its home is not in (hole, next].
        const bool homeBetween = hole <= next ? (hole < wanted && wanted <= next) : (hole < wanted || wanted <= next);
        if (!homeBetween) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot{kEmptyCell, kEmptyCell};
}

}  // namespace gridlp::search
