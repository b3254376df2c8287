#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Math.h"
#include "Core/TypeRegistry.h"
#include "Tween/Ease.h"

namespace orrin {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

// What a state does to one child node, computed from the time in the state.
// For models of rigid parts without clips: states move the parts.
enum class MotionKind {
    Breathe,  // scale swells along `axis` and thins across it: idle breathing
    Bob,      // hops along `axis` twice a period, rolls by `angle`: walk and run
    Shiver,   // noisy jitter of `amplitude` units and `angle` degrees: scared
    Jump,     // a parabola of height `amplitude` once a period: victory
    Open,     // turns by `angle` about `axis` once, eased, then holds: a chest lid
    Pop,      // scales from `from` to `to` once, eased, then holds: UI pop
};

struct AnimatorMotion {
    int node = 0;  // index into AnimatorController::nodePaths
    MotionKind kind = MotionKind::Breathe;
    float amplitude = 0.05f;
    float period = 0;  // seconds a cycle (or the one-shot) takes; 0 = the state's length
    float phase = 0;   // fraction of a cycle
    Vec3 axis{0, 1, 0};
    float angle = 0;   // degrees
    float from = 0;
    float to = 1;
    Ease ease = Ease::OutBack;
};

// A method called on the animator's node when the state's normalised time
// passes `time` (every loop for looping states).
struct AnimatorEvent {
    float time = 1;
    std::string method;
    Json argument;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1; normalised time is time / length
    bool loop = true;
    float speed = 1;
    int speedParameter = -1;  // a float parameter multiplying the speed
    std::vector<AnimatorMotion> motions;
    std::vector<AnimatorEvent> events;
    // A clip of the model under the animator (its glTF animation name); empty: none.
    std::string clip;
    // Hands the clip's horizontal root travel to the model's node instead of
    // keeping the root in place.
    bool rootMotion = false;
};

enum class ConditionOp { True, False, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;
    ConditionOp op = ConditionOp::True;
    float value = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    float duration = 0.1f;  // seconds of cross-fade between the two states' motions
    float exitTime = -1;    // normalised time the source state must reach first; < 0: none
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    // Joints whose subtrees the layer's clips drive (empty: all of them), and
    // how much the layer overrides the layers under it.
    std::vector<std::string> mask;
    float weight = 1;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

// A controller asset (assets/<path>.json): parameters, and per layer the
// states, the transitions between them and the motion each state gives to
// named child nodes. A fault is logged as "<file>: <JSON pointer>: <what>"
// and only the faulty part is left out.
class AnimatorController {
public:
    std::string source;  // file name, for log lines
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<std::string> nodePaths;  // child paths the motions move, "" = the animator's node

    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

    static std::shared_ptr<AnimatorController> Parse(const std::string& text, const std::string& source);
    static std::shared_ptr<AnimatorController> FromJson(const Json& doc, const std::string& source);
    static std::shared_ptr<AnimatorController> LoadResource(const std::string& path);
};

}  // namespace orrin
