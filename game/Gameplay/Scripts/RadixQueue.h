#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The bot's search frontier: (cost, cell) pairs taken cheapest first, the
// lower cell first among equal costs, the order std::greater gives the pairs
// on a binary heap. A radix heap: it needs every key added to be no less than
// the last one taken, which a search with positive steps keeps; then each key
// moves down a few buckets in all instead of climbing a heap at every step.
// Costs must not be negative. The buckets keep their memory across Clear.
class RadixQueue {
public:
    void Push(float cost, int cell);
    std::pair<float, int> Pop();  // the least pair; not when Empty
    bool Empty() const { return size_ == 0; }
    void Clear();
    // Room for `keys` in every bucket, so a search of that frontier allocates nothing.
    void Reserve(size_t keys);

private:
    size_t Bucket(uint64_t key) const {
        return key == last_ ? 0 : 64 - static_cast<size_t>(std::countl_zero(key ^ last_));
    }

    std::array<std::vector<uint64_t>, 65> buckets_;
    uint64_t last_ = 0;  // the key taken last
    size_t size_ = 0;
};
