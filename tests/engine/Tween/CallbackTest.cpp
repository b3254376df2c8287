/*
 * Checks that a Callback owns its capture through moves, calls and a reset, and that the capture
 * is destroyed once, neither twice nor not at all, whatever its size.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "Tween/Callback.h"

namespace orrin {
namespace {

// Counts live copies of a capture, so a double destroy or a leak shows.
struct Tracker {
    // Each constructor adds one, the move too, because a moved-from object still runs its
    // destructor; only so does the count return to 0.
    static inline int alive = 0;
    Tracker() { ++alive; }
    Tracker(const Tracker&) { ++alive; }
    Tracker(Tracker&&) noexcept { ++alive; }
    ~Tracker() { --alive; }
};

template <size_t Extra>
void MovesAndDestroysCapturesExactlyOnce() {
    Tracker::alive = 0;
    int calls = 0;
    {
        std::array<char, Extra> padding{};
        // The result depends on Extra: b(1) is 9 with 8 bytes of padding and 201 with 200.
        Callback<int(int)> a([t = Tracker(), padding, &calls](int x) {
            ++calls;
            return x + static_cast<int>(padding.size());
        });
        EXPECT_EQ(Tracker::alive, 1);
        Callback<int(int)> b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b(1), 1 + static_cast<int>(Extra));
        Callback<int(int)> c;
        c = std::move(b);
        EXPECT_EQ(c(2), 2 + static_cast<int>(Extra));
        EXPECT_EQ(Tracker::alive, 1);
    }
    EXPECT_EQ(Tracker::alive, 0);
    EXPECT_EQ(calls, 2);
}

TEST(Callback, SmallCapturesMoveAndDestroyOnce) { MovesAndDestroysCapturesExactlyOnce<8>(); }

TEST(Callback, CapturesLargerThanTheBufferStillWork) { MovesAndDestroysCapturesExactlyOnce<200>(); }

TEST(Callback, ResetDropsTheCaptureAndEmptiesIt) {
    auto shared = std::make_shared<int>(7);
    Callback<int()> f([shared] { return *shared; });
    EXPECT_EQ(shared.use_count(), 2);
    f.Reset();
    EXPECT_FALSE(f);
    EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
}  // namespace orrin
