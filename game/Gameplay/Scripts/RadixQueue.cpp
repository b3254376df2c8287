#include "Gameplay/Scripts/RadixQueue.h"

#include <algorithm>
#include <functional>

// A key orders as (cost, cell) does: the bits of non-negative floats order as
// the floats do.
void RadixQueue::Push(float cost, int cell) {
    const uint32_t bits = std::bit_cast<uint32_t>(cost);
    const uint64_t key = (uint64_t{bits} << 32) | static_cast<uint32_t>(cell);
    std::vector<uint64_t>& bucket = buckets_[Bucket(bits)];
    if (&bucket == &buckets_[0])  // the cost being taken: in its place by cell
        bucket.insert(std::lower_bound(bucket.begin(), bucket.end(), key, std::greater<>()), key);
    else
        bucket.push_back(key);
    ++size_;
}

std::pair<float, int> RadixQueue::Pop() {
    std::vector<uint64_t>& first = buckets_[0];
    if (first.empty()) {
        size_t b = 1;
        while (buckets_[b].empty()) ++b;
        // The least cost of the first filled bucket is the next one out; the
        // bucket's keys all move to lower buckets round it, its own to the first.
        std::vector<uint64_t>& from = buckets_[b];
        last_ = static_cast<uint32_t>(*std::min_element(from.begin(), from.end()) >> 32);
        for (uint64_t key : from) buckets_[Bucket(static_cast<uint32_t>(key >> 32))].push_back(key);
        from.clear();
        std::sort(first.begin(), first.end(), std::greater<>());
    }
    const uint64_t key = first.back();
    first.pop_back();
    --size_;
    return {std::bit_cast<float>(static_cast<uint32_t>(key >> 32)), static_cast<int>(key & 0xffffffffu)};
}

void RadixQueue::Clear() {
    for (auto& b : buckets_) b.clear();
    last_ = 0;
    size_ = 0;
}

void RadixQueue::Reserve(size_t keys) {
    for (auto& b : buckets_) b.reserve(keys);
}
