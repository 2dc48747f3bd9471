// The node on every cell of the grid. A grid whose cells are not many more
// than the nodes keeps a plain array of them; a caller's large side (tens of
// thousands, so billions of cells) keeps only the taken cells, in a hash
// table sized to the nodes, so that memory follows the nodes, not side^2.
#pragma once

#include <cstdint>
#include <vector>

namespace gridlp::search {

constexpr int kEmptyCell = -1;

class CellOccupancy {
public:
    CellOccupancy(long long cellCount, int nodeCount);

    // Whether a grid of cellCount cells for nodeCount nodes keeps a table
    // of taken cells rather than an array of all of them.
    static bool sparseFor(long long cellCount, int nodeCount);
    // Bytes one occupancy of the grid takes.
    static double bytesFor(long long cellCount, int nodeCount);

    int nodeAt(int cell) const { return sparse_ ? find(cell) : dense_[cell]; }
    // node kEmptyCell frees the cell.
    void set(int cell, int node);

private:
    struct Slot {
        int cell;  // kEmptyCell: a free slot
        int node;
    };

    std::size_t home(int cell) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(cell) * 0x9e3779b97f4a7c15ULL) >> shift_);
    }
    int find(int cell) const;
    void erase(int cell);

    bool sparse_;
    std::vector<int> dense_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

}  // namespace gridlp::search
