#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The bot's search frontier: (cost, cell) pairs taken cheapest first, the
// lower cell first among equal costs, the order std::greater gives the pairs
// on a binary heap. A radix heap on the cost: it needs every cost added to be
// no less than the last one taken, which a search with positive steps keeps;
// then each pair moves down a few buckets in all instead of climbing a heap at
// every step. The pairs of the cost being taken wait in the first bucket,
// sorted by cell (a grid's search has many equal costs; keyed on the cell as
// well, each of them would move down buckets on its own). Costs must not be
// negative. The buckets keep their memory across Clear.
class RadixQueue {
public:
    void Push(float cost, int cell);
    std::pair<float, int> Pop();  // the least pair; not when Empty
    bool Empty() const { return size_ == 0; }
    void Clear();
    // Room for `keys` in every bucket, so a search of that frontier allocates nothing.
    void Reserve(size_t keys);

private:
    size_t Bucket(uint32_t cost) const {
        return cost == last_ ? 0 : 32 - static_cast<size_t>(std::countl_zero(cost ^ last_));
    }

    // Keys are the cost's bits over the cell's; the first bucket's run from
    // the dearest to the cheapest, so the next one out is at its back.
    std::array<std::vector<uint64_t>, 33> buckets_;
    uint32_t last_ = 0;  // the bits of the cost taken last
    size_t size_ = 0;
};
