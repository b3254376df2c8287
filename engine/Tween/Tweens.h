#pragma once
#include <concepts>

#include "Core/Math.h"
#include "Core/Object.h"
#include "Tween/Callback.h"
#include "Tween/Tween.h"

namespace orrin {

class Node;

// Anything with an opacity: a GetAlpha/SetAlpha pair on an engine object
// (the UI's CanvasGroup and Image have one). The tween module needs nothing
// else from the UI.
template <class T>
concept Fadeable = std::derived_from<T, Object> && requires(T& t, const T& c, float a) {
    { c.GetAlpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};

// Starting tweens and delayed calls. Each returns a Tween handle to chain the
// settings on; the defaults are game time, OutQuad easing, one loop.
class Tweens {
public:
    // A number from `from` to `to`, handed to `onValue` on every step.
    static Tween Float(float from, float to, float duration, Callback<void(float)> onValue);
    // A float property, read through `get` when the tween starts.
    static Tween To(Callback<float()> get, Callback<void(float)> set, float to, float duration);
    // A vector property, read through `get` when the tween starts.
    static Tween ToVector(Callback<Vec3()> get, Callback<void(const Vec3&)> set, const Vec3& to, float duration);

    // Node transforms; the node is the tween's target.
    static Tween Scale(Node* node, const Vec3& to, float duration);
    static Tween Scale(Node* node, float to, float duration);
    static Tween LocalMove(Node* node, const Vec3& to, float duration);
    static Tween Move(Node* node, const Vec3& to, float duration);  // world position

    // Opacity of `target`, which becomes the tween's target.
    template <Fadeable T>
    static Tween Fade(T& target, float to, float duration) {
        T* p = &target;
        return To([p] { return static_cast<float>(p->GetAlpha()); }, [p](float a) { p->SetAlpha(a); }, to, duration)
            .SetTarget(p);
    }

    // `callback` once, `seconds` from now. Delayed calls run on the unscaled
    // clock unless `unscaled` is false: they time screens and platform waits,
    // which must not stop when the game is slowed or paused.
    static Tween DelayedCall(float seconds, Callback<void()> callback, bool unscaled = true);

    // Kills every tween of `target` (node, component, whatever SetTarget named).
    static int Kill(const Object* target, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static int ActiveCount();
};

}  // namespace orrin
