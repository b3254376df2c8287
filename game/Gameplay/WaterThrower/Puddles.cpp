/*
 * Keeps wet patches in a fixed array of slots. Feed grows the current patch or claims a slot, Step
 * then dries those that were not fed, and Radius and Alpha turn the wet and dry clocks into size
 * and opacity. current_ links the calls: it names the patch the next Feed may continue.
 */
#include "Gameplay/WaterThrower/Puddles.h"

#include <algorithm>

using namespace orrin;

namespace kestrel {

void Puddles::Feed(const Vec3& at, float dt) {
    if (current_ >= 0) {
        Patch& p = slots_[current_];
        if (p.live && glm::length(at - p.at) <= joinDistance) {
            // Clamped so a long frame lands on the point instead of passing it: at follow 8, 0.02
            // s covers 16% of the gap.
            p.at += (at - p.at) * Math::Clamp01(follow * dt);
            p.wet += dt;
            p.dry = 0;
            p.fed = true;
            return;
        }
    }
    // A new patch: a free slot, else the one that has been drying longest.
    int pick = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!slots_[i].live) {
            pick = i;
            break;
        }
        if (slots_[i].dry > slots_[pick].dry) pick = i;
    }
    slots_[pick] = Patch{at, dt, 0, true, true};
    current_ = pick;
}

void Puddles::Step(float dt) {
    bool fedAny = false;
    for (int i = 0; i < kSlots; ++i) {
        Patch& p = slots_[i];
        if (!p.live) continue;
        if (p.fed) {
            p.fed = false;
            fedAny = true;
            continue;
        }
        p.dry += dt;
        if (p.dry >= life) p = Patch{};
    }
    // Once the water stops, its return starts a new patch even on the same spot.
    if (!fedAny) current_ = -1;
}

void Puddles::Clear() {
    slots_ = {};
    current_ = -1;
}

int Puddles::LiveCount() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Patch& p) { return p.live; }));
}

float Puddles::Radius(int slot) const {
    const Patch& p = slots_[slot];
    if (!p.live) return 0;
    // Half the spread time already gives 0.75 of maxRadius.
    const float s = spreadTime > 0 ? Math::Clamp01(p.wet / spreadTime) : 1.0f;
    // Spreads fast at first, easing into its full size.
    return maxRadius * (1.0f - (1.0f - s) * (1.0f - s));
}

float Puddles::Alpha(int slot) const {
    const Patch& p = slots_[slot];
    if (!p.live) return 0;
    // With life 2.5 and fadeTime 1, opacity stays 1 until dry reaches 1.5 and is 0.5 at 2.
    const float fadeFrom = life - fadeTime;
    if (p.dry <= fadeFrom || fadeTime <= 0) return 1;
    return Math::Clamp01((life - p.dry) / fadeTime);
}

}  // namespace kestrel
