#include <gtest/gtest.h>

#include <functional>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "Gameplay/Scripts/RadixQueue.h"
#include "engine/Render/AllocationCounter.h"

namespace orrin::test {
namespace {

using Item = std::pair<float, int>;
using Reference = std::priority_queue<Item, std::vector<Item>, std::greater<>>;

// A search's traffic: each key taken is followed by a few dearer keys on
// cells drawn from a grid (the steps of the bot's grid), and repeats of the
// key just taken; both queues must hand out the same sequence.
std::vector<Item> Search(RadixQueue& q, uint32_t seed, float stepScale, int cells) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cell(0, cells - 1), fan(0, 8);
    const float steps[3] = {0.0f, 0.5f * stepScale, 0.70710f * stepScale};
    std::uniform_int_distribution<int> step(0, 2);
    Reference ref;
    std::vector<Item> out;
    auto push = [&](float c, int i) {
        q.Push(c, i);
        ref.push({c, i});
    };
    push(0.0f, cell(rng));
    for (int n = 0; n < 5000 && !ref.empty(); ++n) {
        const Item want = ref.top();
        ref.pop();
        const Item got = q.Pop();
        EXPECT_EQ(got, want) << "pop " << n;
        if (got != want) break;
        out.push_back(got);
        const int more = n < 3000 ? fan(rng) : 0;  // then drained
        for (int k = 0; k < more; ++k) {
            const float c = got.first + steps[step(rng)];
            if (c > got.first)
                push(c, cell(rng));
            else
                push(got.first, got.second);  // the key just taken again: never one below it
        }
    }
    while (!ref.empty()) {
        EXPECT_EQ(q.Pop(), ref.top());
        ref.pop();
    }
    EXPECT_TRUE(q.Empty());
    return out;
}

struct TrafficCase {
    const char* name;
    float stepScale;  // small steps stay within one exponent, large ones cross many
    int cells;        // few cells: many equal costs broken by the cell
};

class RadixQueueOrder : public ::testing::TestWithParam<TrafficCase> {};

TEST_P(RadixQueueOrder, HandsOutTheSameSequenceAsABinaryHeapOfPairs) {
    RadixQueue q;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Search(q, seed, GetParam().stepScale, GetParam().cells);
        q.Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Traffic, RadixQueueOrder,
                         ::testing::Values(TrafficCase{"GridSteps", 1.0f, 20736},
                                           TrafficCase{"FewCellsManyTies", 1.0f, 7},
                                           TrafficCase{"TinySteps", 1e-6f, 500},
                                           TrafficCase{"HugeSteps", 1e6f, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RadixQueueTest, ASecondSearchAfterClearIsTheSameAndAllocatesNothingOnceReserved) {
    RadixQueue q;
    q.Reserve(4096);
    const std::vector<Item> first = Search(q, 42, 1.0f, 20736);
    q.Clear();
    StartCountingAllocations();
    for (int i = 0; i < 3000; ++i) q.Push(0.5f * static_cast<float>(i % 40), i);
    int popped = 0;
    while (!q.Empty()) {
        q.Pop();
        ++popped;
    }
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_EQ(popped, 3000);
    q.Clear();
    EXPECT_EQ(Search(q, 42, 1.0f, 20736), first);
}

}  // namespace
}  // namespace orrin::test
