#pragma once
#include <array>

#include "Core/Math.h"

namespace kestrel {

// The wet patches the stream leaves where it lands: a patch spreads while
// the water falls on it, then lasts a while once the stream moves away or
// stops, fading out over its last moments. A landing point that wanders a
// little drags its patch along; one that jumps (a new fire) starts a new
// patch while the old one dries. A fixed handful of patches, the oldest
// reused: nothing is allocated while playing.
class Puddles {
public:
    static constexpr int kSlots = 4;

    struct Patch {
        orrin::Vec3 at{0.0f};
        float wet = 0;  // seconds the stream fell on it
        float dry = 0;  // seconds since it last did
        bool live = false;
        bool fed = false;  // this frame
    };

    float spreadTime = 0.5f;  // seconds of water to reach the full size
    float maxRadius = 1.1f;
    float life = 2.5f;          // seconds a patch lasts once the water leaves it
    float fadeTime = 1.0f;      // the last of those, over which it fades out
    float joinDistance = 1.2f;  // a landing point this close feeds the same patch
    float follow = 8.0f;        // how fast a fed patch follows its landing point, per second

    // The stream lands at `at` in this frame of `dt` seconds.
    void Feed(const orrin::Vec3& at, float dt);
    // Ages every patch the stream did not land on this frame; once a frame, after Feed.
    void Step(float dt);
    void Clear();

    const Patch& At(int slot) const { return slots_[slot]; }
    int LiveCount() const;
    // Radius and opacity (0..1) of a patch; both 0 for a dead one.
    float Radius(int slot) const;
    float Alpha(int slot) const;

private:
    std::array<Patch, kSlots> slots_{};
    int current_ = -1;  // the patch fed last frame
};

}  // namespace kestrel
