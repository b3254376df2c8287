#pragma once
#include <cstdint>

#include "Core/Math.h"
#include "Tween/Callback.h"
#include "Tween/Ease.h"

namespace orrin {

class Object;
class TweenSystem;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate forwards and backwards
};

// A handle to a running tween or delayed call, made by the Tweens functions.
// Handles are cheap to copy and safe to keep: once the tween has completed or
// was killed, every call on its handle does nothing and IsActive() is false.
//
//   Tweens::Scale(dot, 1.1f, 0.35f).SetDelay(1).SetEase(Ease::InOutBack).OnComplete([=] { ... });
class Tween {
public:
    Tween() = default;

    // Seconds to wait before the tween starts. Start values are read when the
    // delay is over, so a later tween of the same property picks up where an
    // earlier one left it.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // `loops` runs of the tween; -1 loops forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Run on the unscaled clock, unaffected by Time::timeScale.
    Tween& SetUnscaled(bool unscaled = true);
    // Ties the tween to an object: it counts for Tweens::Kill(target) and it
    // ends without another call once the object is destroyed.
    Tween& SetTarget(const Object* target);
    // After every step that changed the value (not while delayed).
    Tween& OnUpdate(Callback<void()> callback);
    // Once, after the last loop (or by Kill(true)).
    Tween& OnComplete(Callback<void()> callback);

    // Stops the tween. With `complete`, the end value is applied and the
    // completion runs first; tweens that loop forever have no end and are just
    // stopped.
    void Kill(bool complete = false);

    // Still running or waiting for its delay.
    bool IsActive() const;
    // Past its delay and running.
    bool IsPlaying() const;
    // Time run so far, delay excluded, over all loops.
    float Elapsed() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenSystem;
    Tween(uint32_t system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}

    uint32_t system_ = 0;  // which TweenSystem made it; 0 = none
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace orrin
