/*
 * Turns a handle into its pooled slot on each call, then reads or changes that slot. Settings go
 * through LiveSlot and return the handle even when nothing was found, so a chain also works on an
 * empty handle or with no engine.
 */
#include "Tween/Tween.h"

#include <algorithm>

#include "Core/Object.h"
#include "Runtime/Engine.h"
#include "Tween/TweenSystem.h"

namespace orrin {

namespace {

TweenSystem* CurrentSystem() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindSystem<TweenSystem>() : nullptr;
}

// Settings apply only while the tween is alive; a stale handle is inert.
TweenSystem::Slot* LiveSlot(const Tween& t) {
    TweenSystem* sys = CurrentSystem();
    TweenSystem::Slot* s = sys ? sys->Resolve(t) : nullptr;
    return s && s->state == TweenSystem::Slot::State::Active ? s : nullptr;
}

}  // namespace

Tween& Tween::SetDelay(float seconds) {
    // Replaces whatever delay is left; once the tween has started, it is ignored.
    if (auto* s = LiveSlot(*this); s && !s->started) s->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = LiveSlot(*this)) s->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* s = LiveSlot(*this)) {
        // Any negative count becomes -1 and 0 becomes 1, so -5 loops forever and 0 runs once.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* s = LiveSlot(*this)) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto* s = LiveSlot(*this)) {
        s->target.Reset(const_cast<Object*>(target));
        // Kept apart from the reference so that a tween without a target is not mistaken for one
        // whose target is gone.
        s->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::OnUpdate(Callback<void()> callback) {
    if (auto* s = LiveSlot(*this)) s->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(Callback<void()> callback) {
    if (auto* s = LiveSlot(*this)) s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenSystem* sys = CurrentSystem())
        if (TweenSystem::Slot* s = sys->Resolve(*this)) sys->Kill(*s, complete);
}

bool Tween::IsActive() const { return LiveSlot(*this) != nullptr; }

bool Tween::IsPlaying() const {
    const auto* s = LiveSlot(*this);
    return s && s->started;
}

float Tween::Elapsed() const {
    // Resolve also accepts a dead slot, so the time can still be read inside OnComplete, until the
    // slot is released.
    TweenSystem* sys = CurrentSystem();
    TweenSystem::Slot* s = sys ? sys->Resolve(*this) : nullptr;
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

}  // namespace orrin
