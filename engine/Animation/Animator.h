#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Animation/AnimatorController.h"
#include "Animation/Clip.h"
#include "Core/Component.h"
#include "Core/Math.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {

class ClipTarget;
class Node;

struct AnimatorStateInfo {
    std::string_view name;     // empty when the layer has no state
    float normalizedTime = 0;  // time in the state / its length; keeps growing while a looping state repeats
    float length = 0;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

// Drives a controller's state machine from parameters the game sets, moves
// the child nodes its states' motions name, and plays its states' clips on the
// first model (ClipTarget) on its node or below, cross-fading over each
// transition. Runs after every OnLateUpdate.
class Animator : public Behaviour {
public:
    std::string controller;      // resource path of the controller asset ("Animation/Firefighter")
    bool unscaledTime = false;   // UI animations keep running when the game is paused
    float speed = 1;

    static void Describe(TypeBuilder<Animator>& b);
    const char* TypeName() const override { return "Animator"; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetController(std::shared_ptr<const AnimatorController> asset);
    const AnimatorController* Controller() const { return asset_.get(); }

    // Parameters. Names the controller does not declare, or of another type,
    // are warned about once each and otherwise ignored.
    void SetFloat(std::string_view name, float value);
    // Moves the parameter towards `value` as a first-order lag with time
    // constant `dampTime`, over `deltaTime`: within 1 % after five damping times.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int32_t value);
    int32_t GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Jumps to a state now, without a cross-fade.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    // Finds the nodes the motions move again and takes their current pose as
    // the rest pose (after the hierarchy under the animator changed).
    void Rebind();

    // One step of the state machine and the motions (the animation system calls it).
    void Advance(float dt);

    // The model the clips play on (null: none, or not found yet).
    ClipTarget* Target() const { return target_.Get(); }

private:
    struct LayerState {
        int state = -1;
        float time = 0;  // seconds into the state, at the state's speed
        int previous = -1;
        float previousTime = 0;
        float fade = 0;          // seconds into the cross-fade
        float fadeDuration = 0;  // 0: not fading
        bool entered = true;     // the state was just entered: its events at time 0 are due
        float before = 0;        // the state's time at the start of the step, for root motion
    };
    struct Binding {
        Ref<Node> node;
        Vec3 restPosition{0.0f};
        Quat restRotation{1, 0, 0, 0};
        Vec3 restScale{1.0f};
        Vec3 offset{0.0f};
        Quat turn{1, 0, 0, 0};
        Vec3 scale{1.0f};
    };

    int Param(std::string_view name, AnimatorParameterType type) const;
    // True the first time `key` is asked for: each fault is logged once, not every frame.
    bool FirstWarning(std::string_view key) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitReached(const AnimatorTransition& t, const LayerState& ls, const AnimatorLayer& layer) const;
    void ChooseTransition(int layerIndex);
    float StateSpeed(const AnimatorState& s) const;
    void FireEvents(const AnimatorState& s, float fromTime, float toTime, bool entered);
    void SendEvent(const AnimatorEvent& e, const AnimatorState& s);
    void RestorePose();
    void Accumulate(const AnimatorState& s, float time, float weight);
    void Bind();
    void BindRig(const Rig& rig);
    int ClipOf(int layer, int state) const;
    // Samples a state's clip into `pose`, the root kept in place.
    void SampleState(const AnimatorState& s, int clip, float time, std::span<NodePose> pose) const;
    // The root's horizontal travel in a clip between two state times.
    Vec3 RootTravel(const AnimatorState& s, int clip, float from, float to) const;
    void PoseClips();

    std::shared_ptr<const AnimatorController> asset_;
    std::vector<float> values_;  // one per parameter; ints, bools and triggers as whole numbers
    std::vector<LayerState> layers_;
    std::vector<Binding> bindings_;
    bool bound_ = false;
    bool registered_ = false;
    bool hasClips_ = false;  // some state names a clip
    Ref<ClipTarget> target_;
    static constexpr int kSearchFrames = 30;  // frames between looks for a missing model
    int searches_ = 0;
    const Rig* rig_ = nullptr;                 // the rig the clip indices below are for
    std::vector<int> stateBase_;               // per layer: its first entry in clipOf_
    std::vector<int> clipOf_;                  // per state: the clip in rig_, -1 for none
    std::vector<std::vector<uint8_t>> masks_;  // per layer: the rig nodes it drives (empty: all)
    std::vector<NodePose> rest_, result_, scratchA_, scratchB_;
    mutable std::vector<std::string> warned_;
};

}  // namespace orrin
