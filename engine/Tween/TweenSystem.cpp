/*
 * Keeps tweens in a pool of slots that go from Free to Active to Dead and back to Free. The Create
 * functions fill a slot and list its index in active_; Update then steps each listed slot, which
 * reads its start value, writes eased values and finishes. Finishing or killing only marks a slot
 * Dead. Its callbacks are destroyed and its index reused after the stepping pass, so a callback
 * can kill its own tween while it is still running.
 */
#include "Tween/TweenSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"

namespace orrin {

namespace {

// Frame times are floats: 250 steps of 0.02 f add up to a hair under 5 s.
// A tween due within this much counts as due, so it does not slip a frame.
constexpr double kTimeEpsilon = 1e-5;

// Starts at 1 because a default handle carries system 0 and must match no system.
std::atomic<uint32_t> nextSerial{1};

float EndFraction(const TweenSystem::Slot& s) {
    // A back-and-forth tween with an even number of loops ends where it began.
    return (s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0) ? 0.0f : 1.0f;
}

}  // namespace

TweenSystem::TweenSystem() : serial_(nextSerial.fetch_add(1)) {
    active_.reserve(64);
    free_.reserve(64);
    // The slots of a busy scene made up front, handed out from index 0 on, so
    // the first burst of tweens in play does not grow the pool.
    for (uint32_t i = 0; i < 64; ++i) slots_.emplace_back();
    // Allocate takes from the back, so pushing 63 down to 0 hands out 0 first.
    for (uint32_t i = 64; i-- > 0;) free_.push_back(i);
}

TweenSystem::~TweenSystem() = default;

// Resets the settings and timing but not the callbacks or references, which Release has already
// cleared. The handle records the slot's current generation.
Tween TweenSystem::Allocate(Kind kind, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.state = Slot::State::Active;
    s.kind = kind;
    s.ease = Ease::OutQuad;
    s.loopType = LoopType::Restart;
    s.unscaled = false;
    s.hasTarget = false;
    s.started = false;
    s.fromSet = false;
    s.loops = 1;
    s.createdFrame = Time::frameCount;
    s.duration = std::max(0.0f, duration);
    s.delay = 0;
    s.elapsed = 0;
    s.from = s.to = Vec3(0.0f);
    if (active_.size() == active_.capacity()) active_.reserve(active_.capacity() * 2);
    active_.push_back(index);
    return Tween(serial_, index, s.generation);
}

// The callback is stored as the completion, so calling OnComplete on the returned handle replaces
// it.
Tween TweenSystem::CreateCall(float delay, Callback<void()> callback, bool unscaled) {
    Tween t = Allocate(Kind::Call, 0);
    Slot& s = slots_[t.index_];
    s.delay = std::max(0.0f, delay);
    s.unscaled = unscaled;
    s.onComplete = std::move(callback);
    return t;
}

Tween TweenSystem::CreateValue(float from, float to, float duration, Callback<void(float)> onValue) {
    Tween t = Allocate(Kind::Value, duration);
    Slot& s = slots_[t.index_];
    s.from = Vec3(from, 0, 0);
    s.to = Vec3(to, 0, 0);
    // Start must not overwrite the given start value.
    s.fromSet = true;
    s.setFloat = std::move(onValue);
    return t;
}

Tween TweenSystem::CreateFloat(Callback<float()> get, Callback<void(float)> set, float to, float duration) {
    Tween t = Allocate(Kind::Float, duration);
    Slot& s = slots_[t.index_];
    s.to = Vec3(to, 0, 0);
    s.getFloat = std::move(get);
    s.setFloat = std::move(set);
    return t;
}

Tween TweenSystem::CreateVector(Callback<Vec3()> get, Callback<void(const Vec3&)> set, const Vec3& to,
                                float duration) {
    Tween t = Allocate(Kind::Vector, duration);
    Slot& s = slots_[t.index_];
    s.to = to;
    s.getVector = std::move(get);
    s.setVector = std::move(set);
    return t;
}

// The node is held twice: node is what gets moved or scaled, target is what ends the tween.
// SetTarget changes only the latter.
Tween TweenSystem::CreateNode(Kind kind, Node* node, const Vec3& to, float duration) {
    Tween t = Allocate(kind, duration);
    Slot& s = slots_[t.index_];
    s.to = to;
    s.node.Reset(node);
    s.target.Reset(node);
    s.hasTarget = true;
    return t;
}

// The generation tells apart successive users of one slot: a handle made at generation 1 stops
// matching once Release raises it to 2. Dead slots still resolve, so callers that need a running
// tween check the state.
TweenSystem::Slot* TweenSystem::Resolve(const Tween& h) {
    if (h.system_ != serial_ || h.index_ >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index_];
    if (s.generation != h.generation_ || s.state == Slot::State::Free) return nullptr;
    return &s;
}

bool TweenSystem::TargetGone(const Slot& s) const {
    if (!s.hasTarget) return false;
    const Object* o = s.target.Get();
    return !o || o->IsDestroying();
}

// Runs when the delay is over, or from Kill when a waiting tween is completed early. A missing
// getter gives a start of zero.
void TweenSystem::Start(Slot& s) {
    s.started = true;
    if (s.fromSet) return;
    switch (s.kind) {
        case Kind::Float:
            s.from = Vec3(s.getFloat ? s.getFloat() : 0.0f, 0, 0);
            break;
        case Kind::Vector:
            s.from = s.getVector ? s.getVector() : Vec3(0.0f);
            break;
        case Kind::Scale:
            if (Node* n = s.node.Get()) s.from = n->LocalScale();
            break;
        case Kind::LocalPosition:
            if (Node* n = s.node.Get()) s.from = n->LocalPosition();
            break;
        case Kind::Position:
            if (Node* n = s.node.Get()) s.from = n->Position();
            break;
        case Kind::Call:
        case Kind::Value:
            break;
    }
}

void TweenSystem::Apply(Slot& s, float fraction) {
    const float e = EaseValue(s.ease, fraction);
    // The eased value may leave 0 to 1: going from 2 to 4 with 1.1 gives 4.2.
    const Vec3 v = s.from + (s.to - s.from) * e;
    switch (s.kind) {
        case Kind::Call:
            break;
        case Kind::Value:
        case Kind::Float:
            if (s.setFloat) s.setFloat(v.x);
            break;
        case Kind::Vector:
            if (s.setVector) s.setVector(v);
            break;
        case Kind::Scale:
            if (Node* n = s.node.Get()) n->SetLocalScale(v);
            break;
        case Kind::LocalPosition:
            if (Node* n = s.node.Get()) n->SetLocalPosition(v);
            break;
        case Kind::Position:
            if (Node* n = s.node.Get()) n->SetPosition(v);
            break;
    }
}

// Uses up the delay, adds the rest of the frame to elapsed, turns that into a fraction of the
// current loop and applies it. Slots killed earlier in the same pass are skipped by the state
// test.
void TweenSystem::Step(uint32_t index, float dt) {
    Slot& s = slots_[index];
    if (s.state != Slot::State::Active) return;
    // Time starts counting with the frame after the one that made the tween,
    // as waits in routines do.
    if (s.createdFrame == Time::frameCount) return;
    // Ends without a last value or completion, before any getter or setter can touch the destroyed
    // object.
    if (TargetGone(s)) {
        Finish(s, false);
        return;
    }
    double step = dt;
    if (!s.started) {
        if (s.delay - step > kTimeEpsilon) {
            s.delay -= dt;
            return;
        }
        // The part of the frame beyond the delay counts as run time: with 0.01 s left and a 0.02 s
        // frame, the tween starts 0.01 s in. The clamp covers a delay that ends slightly early
        // within the epsilon.
        step = std::max(0.0, step - s.delay);
        s.delay = 0;
        Start(s);
    }
    s.elapsed += step;

    bool finished = false;
    float fraction = 1;
    if (s.kind == Kind::Call) {
        finished = true;
    } else if (s.duration <= 0) {
        // Tested before the division by duration further down.
        finished = true;
        fraction = EndFraction(s);
    } else if (s.loops >= 0 && s.elapsed >= double(s.duration) * s.loops - kTimeEpsilon) {
        finished = true;
        // Uses the exact end rather than the elapsed time, so a long frame does not overshoot.
        // Three loops of 0.5 s finish at about 1.5 s.
        fraction = EndFraction(s);
    } else {
        // With a duration of 0.5 and 0.8 s elapsed, cycles is 1.6: loop 1, at 0.6 of its length.
        // Yoyo turns that into 0.4, since odd loops run backwards.
        const double cycles = s.elapsed / s.duration;
        double cycle = std::floor(cycles);
        double local = cycles - cycle;
        // local is a share of a loop, so the epsilon in seconds is divided by the duration:
        // 0.00002 for a loop of 0.5 s.
        if (1.0 - local < kTimeEpsilon / s.duration) {  // due at the loop's end: the next loop starts now
            cycle += 1;
            local = 0;
        }
        fraction = static_cast<float>(local);
        if (s.loopType == LoopType::Yoyo && std::fmod(cycle, 2.0) == 1.0) fraction = 1.0f - fraction;
    }

    if (s.kind != Kind::Call) {
        Apply(s, fraction);
        if (s.onUpdate) s.onUpdate();
        if (s.state != Slot::State::Active) return;  // the callback killed it
    }
    if (finished) Finish(s, true);
}

void TweenSystem::Finish(Slot& s, bool runCompletion) {
    // Set before the completion runs, so inside it the handle is already inactive and killing it
    // again does nothing.
    s.state = Slot::State::Dead;
    if (runCompletion && s.onComplete) s.onComplete();
}

void TweenSystem::Kill(Slot& s, bool complete) {
    if (s.state != Slot::State::Active) return;
    // Endless tweens have no end value to apply, and a missing target must not be written to.
    if (!complete || s.loops < 0 || TargetGone(s)) {
        Finish(s, false);
        return;
    }
    // Dead before any callback runs, so a callback that kills again is a no-op.
    s.state = Slot::State::Dead;
    if (s.kind != Kind::Call) {
        // A tween still in its delay has no start value yet, and an even Yoyo ends on exactly that
        // value.
        if (!s.started) Start(s);
        Apply(s, EndFraction(s));
        if (s.onUpdate) s.onUpdate();
    }
    if (s.onComplete) s.onComplete();
}

void TweenSystem::Release(Slot& s, uint32_t index) {
    s.setFloat.Reset();
    s.getFloat.Reset();
    s.setVector.Reset();
    s.getVector.Reset();
    s.onUpdate.Reset();
    s.onComplete.Reset();
    s.target.Reset();
    s.node.Reset();
    s.state = Slot::State::Free;
    // Makes every handle to the finished tween stale before the slot is handed out again.
    ++s.generation;
    if (free_.size() == free_.capacity()) free_.reserve(free_.capacity() * 2);
    free_.push_back(index);
}

void TweenSystem::Update(float dt, float unscaledDt) {
    // Tweens made by callbacks during this pass wait for the next frame.
    const size_t count = active_.size();
    // Goes by position, not iterator, because a callback that makes a tween may reallocate
    // active_.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = active_[i];
        Slot& s = slots_[index];
        try {
            Step(index, s.unscaled ? unscaledDt : dt);
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween callback failed: ") + e.what());
            // A tween that threw is dropped, so the same error is not raised again every frame.
            s.state = Slot::State::Dead;
        }
    }
    // Releases slots while compacting the list. The rest keep their order, so of two tweens on one
    // property the later one writes last.
    auto keep = std::remove_if(active_.begin(), active_.end(), [this](uint32_t index) {
        Slot& s = slots_[index];
        if (s.state == Slot::State::Active) return false;
        Release(s, index);
        return true;
    });
    active_.erase(keep, active_.end());
}

// Completions may add tweens while this runs; the count taken up front leaves those alone. Slots
// that are already dead are not counted.
int TweenSystem::KillTarget(const Object* target, bool complete) {
    int killed = 0;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Slot& s = slots_[active_[i]];
        if (s.state == Slot::State::Active && s.hasTarget && s.target.Get() == target) {
            Kill(s, complete);
            ++killed;
        }
    }
    return killed;
}

void TweenSystem::KillAll(bool complete) {
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) Kill(slots_[active_[i]], complete);
}

// Killed slots stay in active_ until the next Update, so its size would count too many.
int TweenSystem::ActiveCount() const {
    int n = 0;
    for (uint32_t index : active_)
        if (slots_[index].state == Slot::State::Active) ++n;
    return n;
}

bool TweenSystem::HasTweens(const Object* target) const {
    for (uint32_t index : active_) {
        const Slot& s = slots_[index];
        if (s.state == Slot::State::Active && s.hasTarget && s.target.Get() == target) return true;
    }
    return false;
}

void TweenSystem::Shutdown() {
    // All slots are marked dead before any capture is destroyed, so a destructor that uses another
    // tween's handle finds it inactive. No completion runs.
    for (uint32_t index : active_) slots_[index].state = Slot::State::Dead;
    for (uint32_t index : active_) Release(slots_[index], index);
    active_.clear();
}

}  // namespace orrin
