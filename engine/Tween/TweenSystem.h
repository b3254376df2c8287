#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "Core/Math.h"
#include "Core/Object.h"
#include "Runtime/Engine.h"
#include "Tween/Callback.h"
#include "Tween/Ease.h"
#include "Tween/Tween.h"

namespace orrin {

class Node;

// Runs every tween and delayed call once per frame, after routines. Slots are
// pooled and callbacks are stored inline, so a steady frame allocates nothing.
// Game code goes through the Tweens functions; tests reach the system through
// Engine::GetSystem<TweenSystem>().
class TweenSystem : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    void Update(float dt, float unscaledDt) override;
    void Shutdown() override;

    // What a tween drives.
    enum class Kind : uint8_t {
        Call,         // nothing: a delayed call
        Value,        // a float from a fixed start, handed to a callback
        Float,        // a float read and written through a getter and setter
        Vector,       // a vector read and written through a getter and setter
        Scale,        // a node's local scale
        LocalPosition,
        Position,     // a node's world position
    };

    Tween CreateCall(float delay, Callback<void()> callback, bool unscaled);
    Tween CreateValue(float from, float to, float duration, Callback<void(float)> onValue);
    Tween CreateFloat(Callback<float()> get, Callback<void(float)> set, float to, float duration);
    Tween CreateVector(Callback<Vec3()> get, Callback<void(const Vec3&)> set, const Vec3& to, float duration);
    Tween CreateNode(Kind kind, Node* node, const Vec3& to, float duration);

    // Kills every tween whose target is `target`; returns how many.
    int KillTarget(const Object* target, bool complete);
    void KillAll(bool complete);
    int ActiveCount() const;
    bool HasTweens(const Object* target) const;

    // Used by Tween handles.
    struct Slot;
    Slot* Resolve(const Tween& handle);
    void Kill(Slot& slot, bool complete);

    struct Slot {
        uint32_t generation = 1;
        enum class State : uint8_t { Free, Active, Dead } state = State::Free;
        Kind kind = Kind::Call;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool hasTarget = false;
        bool started = false;   // start value captured, delay over
        bool fromSet = false;   // start value given at creation
        bool running = false;   // inside one of its own callbacks
        int loops = 1;          // -1 forever
        int64_t createdFrame = 0;
        float duration = 0;
        float delay = 0;
        double elapsed = 0;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        Ref<Object> target;
        Ref<Node> node;
        Callback<void(float)> setFloat;  // Value and Float
        Callback<float()> getFloat;
        Callback<void(const Vec3&)> setVector;
        Callback<Vec3()> getVector;
        Callback<void()> onUpdate;
        Callback<void()> onComplete;
    };

private:
    Tween Allocate(Kind kind, float duration);
    bool TargetGone(const Slot& slot) const;
    void Start(Slot& slot);
    void Apply(Slot& slot, float fraction);
    // Advances one slot; false once it is finished.
    void Step(uint32_t index, float dt);
    void Finish(Slot& slot, bool runCompletion);
    void Release(Slot& slot, uint32_t index);

    uint32_t serial_;
    std::deque<Slot> slots_;  // a deque keeps slots in place while callbacks add tweens
    std::vector<uint32_t> active_;
    std::vector<uint32_t> free_;
};

}  // namespace orrin
