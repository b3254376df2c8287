/*
 * Finds the current engine's tween system and passes each request on to it. Functions that start a
 * tween log an error when no engine runs and return an empty handle, on which further settings do
 * nothing. Those that kill or query tweens stay silent and report zero or false.
 */
#include "Tween/Tweens.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Runtime/Engine.h"
#include "Tween/TweenSystem.h"

namespace orrin {

namespace {

TweenSystem* System() {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("Tweens: no engine is running; the tween is ignored");
        return nullptr;
    }
    return &engine->GetSystem<TweenSystem>();
}

// Shared by the node functions; `what` only names the caller in the warning. A null node is turned
// away here because CreateNode would make it the tween's target.
Tween NodeTween(TweenSystem::Kind kind, Node* node, const Vec3& to, float duration, const char* what) {
    if (!node) {
        Log::Warning(std::string("Tweens::") + what + ": no node to tween");
        return {};
    }
    TweenSystem* sys = System();
    return sys ? sys->CreateNode(kind, node, to, duration) : Tween{};
}

}  // namespace

// The start value is fixed now, unlike To and ToVector, which read theirs after the delay.
Tween Tweens::Float(float from, float to, float duration, Callback<void(float)> onValue) {
    TweenSystem* sys = System();
    return sys ? sys->CreateValue(from, to, duration, std::move(onValue)) : Tween{};
}

Tween Tweens::To(Callback<float()> get, Callback<void(float)> set, float to, float duration) {
    TweenSystem* sys = System();
    return sys ? sys->CreateFloat(std::move(get), std::move(set), to, duration) : Tween{};
}

Tween Tweens::ToVector(Callback<Vec3()> get, Callback<void(const Vec3&)> set, const Vec3& to, float duration) {
    TweenSystem* sys = System();
    return sys ? sys->CreateVector(std::move(get), std::move(set), to, duration) : Tween{};
}

Tween Tweens::Scale(Node* node, const Vec3& to, float duration) {
    return NodeTween(TweenSystem::Kind::Scale, node, to, duration, "Scale");
}

Tween Tweens::Scale(Node* node, float to, float duration) { return Scale(node, Vec3(to), duration); }

Tween Tweens::LocalMove(Node* node, const Vec3& to, float duration) {
    return NodeTween(TweenSystem::Kind::LocalPosition, node, to, duration, "LocalMove");
}

Tween Tweens::Move(Node* node, const Vec3& to, float duration) {
    return NodeTween(TweenSystem::Kind::Position, node, to, duration, "Move");
}

// Zero or negative seconds do not run the callback at once: a slot is not stepped in the frame
// that created it.
Tween Tweens::DelayedCall(float seconds, Callback<void()> callback, bool unscaled) {
    TweenSystem* sys = System();
    return sys ? sys->CreateCall(seconds, std::move(callback), unscaled) : Tween{};
}

int Tweens::Kill(const Object* target, bool complete) {
    Engine* engine = Engine::Current();
    TweenSystem* sys = engine ? engine->FindSystem<TweenSystem>() : nullptr;
    // Null is rejected because a slot whose target is gone can also read as null and would match.
    // With `complete`, the count includes tweens that were only stopped.
    return sys && target ? sys->KillTarget(target, complete) : 0;
}

void Tweens::KillAll(bool complete) {
    Engine* engine = Engine::Current();
    if (TweenSystem* sys = engine ? engine->FindSystem<TweenSystem>() : nullptr) sys->KillAll(complete);
}

bool Tweens::IsTweening(const Object* target) {
    Engine* engine = Engine::Current();
    TweenSystem* sys = engine ? engine->FindSystem<TweenSystem>() : nullptr;
    return sys && target && sys->HasTweens(target);
}

int Tweens::ActiveCount() {
    Engine* engine = Engine::Current();
    TweenSystem* sys = engine ? engine->FindSystem<TweenSystem>() : nullptr;
    return sys ? sys->ActiveCount() : 0;
}

}  // namespace orrin
