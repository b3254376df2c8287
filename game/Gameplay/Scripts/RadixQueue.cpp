#include "Gameplay/Scripts/RadixQueue.h"

#include <algorithm>

// A key orders as (cost, cell) does: the bits of non-negative floats order as
// the floats do.
void RadixQueue::Push(float cost, int cell) {
    const uint64_t key = (uint64_t{std::bit_cast<uint32_t>(cost)} << 32) | static_cast<uint32_t>(cell);
    buckets_[Bucket(key)].push_back(key);
    ++size_;
}

std::pair<float, int> RadixQueue::Pop() {
    if (buckets_[0].empty()) {
        size_t b = 1;
        while (buckets_[b].empty()) ++b;
        // The least key of the first filled bucket is the next one out; the
        // bucket's keys all move to lower buckets round it.
        last_ = *std::min_element(buckets_[b].begin(), buckets_[b].end());
        for (uint64_t key : buckets_[b]) buckets_[Bucket(key)].push_back(key);
        buckets_[b].clear();
    }
    buckets_[0].pop_back();
    --size_;
    return {std::bit_cast<float>(static_cast<uint32_t>(last_ >> 32)), static_cast<int>(last_ & 0xffffffffu)};
}

void RadixQueue::Clear() {
    for (auto& b : buckets_) b.clear();
    last_ = 0;
    size_ = 0;
}

void RadixQueue::Reserve(size_t keys) {
    for (auto& b : buckets_) b.reserve(keys);
}
