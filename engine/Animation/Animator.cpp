/*
 * Runs a controller's state machine for one node and turns the states it is in into movement. Each
 * Advance picks transitions, moves state times and cross-fades on, fires the events passed, then
 * writes the node motions and lastly the clip pose. Parameter values, layers and node bindings are
 * arrays indexed in step with the controller's own lists, so SetController has to renew them
 * together. Nodes and rigs are looked up only when a step needs them, and the transforms found at
 * binding are the rest pose that motions are added to.
 */
#include "Animation/Animator.h"

#include <cmath>
#include <exception>

#include "Animation/AnimationSystem.h"
#include "Animation/ClipTarget.h"
#include "Animation/ProceduralMotion.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Runtime/Engine.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {

const char* TypeWord(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "a float";
        case AnimatorParameterType::Int: return "an int";
        case AnimatorParameterType::Bool: return "a bool";
        case AnimatorParameterType::Trigger: return "a trigger";
    }
    return "";
}

}  // namespace

void Animator::Describe(TypeBuilder<Animator>& b) {
    b.Field("controller", &Animator::controller);
    b.Field("unscaledTime", &Animator::unscaledTime);
    b.Field("speed", &Animator::speed);
}

// A controller given through SetController before this call wins over the path in `controller`.
void Animator::OnCreate() {
    if (asset_ || controller.empty()) return;
    // A missing asset is logged by Resources; the animator then has no parameters.
    if (auto loaded = Resources::Load<AnimatorController>(controller)) SetController(std::move(loaded));
}

// registered_ records that Add really ran, so OnDisable has nothing to undo if there was no engine
// at this point.
void Animator::OnEnable() {
    if (Engine* e = Engine::Current()) {
        e->GetSystem<AnimationSystem>().Add(this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    if (Engine* e = Engine::Current())
        if (auto* sys = e->FindSystem<AnimationSystem>()) sys->Remove(this);
}

// Starts over with another controller, or with none when `asset` is null. RestorePose must come
// first, because it needs the old bindings that are cleared below. Resetting bound_ and rig_ makes
// a later step look up nodes and clips again, as both sets of indices belong to one controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> asset) {
    RestorePose();
    asset_ = std::move(asset);
    values_.clear();
    layers_.clear();
    bindings_.clear();
    bound_ = false;
    hasClips_ = false;
    rig_ = nullptr;
    target_.Reset();
    if (!asset_) return;
    // values_ keeps the order of the controller's parameters, so an index from FindParameter fits
    // both lists.
    for (const AnimatorParameter& p : asset_->parameters) values_.push_back(p.defaultValue);
    for (const AnimatorLayer& l : asset_->layers)
        for (const AnimatorState& s : l.states) hasClips_ = hasClips_ || !s.clip.empty();
    for (const AnimatorLayer& l : asset_->layers) {
        LayerState ls;
        ls.state = l.defaultState;
        layers_.push_back(ls);
    }
}

// ---- parameters ----

bool Animator::FirstWarning(std::string_view key) const {
    // Different faults share this one list, hence key prefixes such as "clip " and "joint "; a
    // parameter is entered under its bare name.
    for (const std::string& w : warned_)
        if (w == key) return false;
    warned_.emplace_back(key);
    return true;
}

// Gives the index into values_, or -1 when the name is unknown, the type differs or no controller
// is set. Callers test the result before touching values_. The getters come through here too, so
// reading an undeclared name also warns.
int Animator::Param(std::string_view name, AnimatorParameterType type) const {
    const int i = asset_ ? asset_->FindParameter(name) : -1;
    if (i >= 0 && asset_->parameters[i].type == type) return i;
    if (FirstWarning(name)) {
        const std::string problem =
            i < 0 ? "does not exist" : std::string("is ") + TypeWord(asset_->parameters[i].type) + ", not " + TypeWord(type);
        Log::Warning("Animator on '" + NodeName() + "': parameter '" + std::string(name) + "' " + problem, this);
    }
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float); i >= 0) values_[i] = value;
}

// With dampTime 0.1, a step of 0.1 takes a value from 0 to about 6.32 on its way to 10, and two
// steps of 0.05 end at the same 6.32.
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int i = Param(name, AnimatorParameterType::Float);
    if (i < 0) return;
    // Tested before deltaTime, so an undamped set takes effect even in a frame of length 0.
    if (dampTime <= 0) {
        values_[i] = value;
        return;
    }
    // A negative step would make the factor below negative and push the value away from its goal.
    if (deltaTime <= 0) return;
    // Exact for any frame length, so the approach does not depend on the frame rate.
    values_[i] += (value - values_[i]) * (1.0f - std::exp(-deltaTime / dampTime));
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[i] : 0.0f;
}

// Stored as a float, which holds whole numbers exactly up to 16777216 in size.
void Animator::SetInteger(std::string_view name, int32_t value) {
    if (int i = Param(name, AnimatorParameterType::Int); i >= 0) values_[i] = static_cast<float>(value);
}

int32_t Animator::GetInteger(std::string_view name) const {
    const int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int32_t>(values_[i]) : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i] != 0;
}

// Stays raised until a transition that tests it is taken, ResetTrigger is called or the controller
// is replaced. One set during a cross-fade therefore waits for the fade to end.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i] = 0;
}

bool Animator::HasParameter(std::string_view name) const { return asset_ && asset_->FindParameter(name) >= 0; }

// ---- states ----

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    // During a cross-fade this is already the state being entered, because ChooseTransition
    // switches at the start. A state 2 seconds long that has run for 5 gives a normalizedTime of
    // 2.5. The name is a view of the controller's string and must not be kept longer than the
    // controller.
    AnimatorStateInfo info;
    if (!asset_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
    const LayerState& ls = layers_[layer];
    const AnimatorState& s = asset_->layers[layer].states[ls.state];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    info.normalizedTime = ls.time / s.length;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].fadeDuration > 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    // FindState also checks the layer number, so a result of 0 or more means layers_ can be
    // indexed too.
    const int s = asset_ ? asset_->FindState(layer, state) : -1;
    if (s < 0) {
        Log::Warning("Animator on '" + NodeName() + "': no state '" + std::string(state) + "' in layer " +
                         std::to_string(layer),
                     this);
        return;
    }
    LayerState& ls = layers_[layer];
    ls.state = s;
    ls.time = normalizedTime * asset_->layers[layer].states[s].length;
    // Dropping the previous state ends a running fade at once, and a fadeDuration of 0 lets the
    // next step choose transitions again.
    ls.previous = -1;
    ls.fade = ls.fadeDuration = 0;
    ls.entered = true;
}

// All conditions must hold, and an empty list does. Equality is exact, which suits ints because
// they are kept as whole numbers.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = values_[c.parameter];
        bool ok = false;
        switch (c.op) {
            case ConditionOp::True: ok = v != 0; break;
            case ConditionOp::False: ok = v == 0; break;
            case ConditionOp::Greater: ok = v > c.value; break;
            case ConditionOp::Less: ok = v < c.value; break;
            case ConditionOp::Equals: ok = v == c.value; break;
            case ConditionOp::NotEqual: ok = v != c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

// A negative exit time means there is none to wait for. In a looping state of length 2 with exit
// time 0.75, 5 seconds give 2.5 laps and a fraction of 0.5, which is too early; 5.5 seconds give
// 0.75 and pass. From 1 upwards whole laps count, so 3 waits for three of them.
bool Animator::ExitReached(const AnimatorTransition& t, const LayerState& ls, const AnimatorLayer& layer) const {
    if (t.exitTime < 0) return true;
    const AnimatorState& s = layer.states[ls.state];
    const float nt = ls.time / s.length;
    // In a looping state an exit time below 1 comes round on every loop.
    if (s.loop && t.exitTime < 1) return nt - std::floor(nt) >= t.exitTime;
    return nt >= t.exitTime;
}

// Takes at most one transition per call, the first that fits. A state can still re-enter itself
// through a transition that names it as the source, since the skip below concerns only transitions
// from any state.
void Animator::ChooseTransition(int layerIndex) {
    const AnimatorLayer& layer = asset_->layers[layerIndex];
    LayerState& ls = layers_[layerIndex];
    // Transitions from any state first, then the current state's, in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : layer.transitions) {
            if (pass == 0 ? t.from != -1 : t.from != ls.state) continue;
            // From any state into the state we are in would restart it every frame.
            if (t.from == -1 && t.to == ls.state) continue;
            if (!ConditionsHold(t) || !ExitReached(t, ls, layer)) continue;
            // Only the triggers this transition tested are used up; others stay raised for a later
            // one.
            for (const AnimatorCondition& c : t.conditions)
                if (asset_->parameters[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
            // Must be read before ls.state is overwritten. Without a duration the old state is not
            // kept, so the change is a cut.
            ls.previous = t.duration > 0 ? ls.state : -1;
            ls.previousTime = ls.time;
            ls.state = t.to;
            ls.time = 0;
            ls.fade = 0;
            ls.fadeDuration = t.duration;
            ls.entered = true;
            return;
        }
    }
}

// A state speed of 1.5 with its parameter at 2 gives 3; a parameter at 0 holds the state still.
float Animator::StateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    if (s.speedParameter >= 0) v *= values_[s.speedParameter];
    return v;
}

void Animator::SendEvent(const AnimatorEvent& e, const AnimatorState& s) {
    Node* node = GetNode();
    bool received = false;
    // The size and the component are fetched anew on each round, because the invoked game code may
    // add or remove components.
    for (size_t i = 0; node && i < node->Components().size(); ++i) {
        Component* c = node->Components()[i].get();
        const TypeInfo* info = TypeRegistry::Global().Of(c);
        const MethodInfo* m = info ? info->FindMethod(e.method) : nullptr;
        if (!m) continue;
        // Set before the call, so a method that throws still counts as a receiver and is not
        // reported as missing.
        received = true;
        try {
            m->invoke(c, e.argument);
        } catch (const std::exception& ex) {
            Log::Error("Animator on '" + NodeName() + "': event " + e.method + " failed: " + ex.what(), this);
        }
    }
    if (!received && FirstWarning("event " + e.method + " in " + s.name))
        Log::Warning("Animator on '" + NodeName() + "': no component takes the event " + e.method + " of state '" +
                         s.name + "'",
                     this);
}

// Event times are in state lengths. For a looping state of length 2 and an event at 0.25, a step
// from 2.4 to 2.6 seconds gives lo 0.95 and hi 1.05; the floor rises from 0 to 1, so the event
// fires. It fires once per step, however many laps the step covers.
void Animator::FireEvents(const AnimatorState& s, float fromTime, float toTime, bool entered) {
    if (s.events.empty() || toTime == fromTime) return;
    const double from = fromTime / s.length, to = toTime / s.length;
    for (const AnimatorEvent& e : s.events) {
        // On entry an event at the very start is due too.
        const double lo = from - e.time - (entered ? 1e-6 : 0.0);
        const double hi = to - e.time;
        const bool crossed = s.loop ? std::floor(hi) > std::floor(lo) : (lo < 0 && hi >= 0);
        if (crossed) SendEvent(e, s);
    }
}

// ---- motion ----

void Animator::RestorePose() {
    // Writes back the transforms that Bind read; slots without a node are passed over.
    for (Binding& b : bindings_)
        if (Node* n = b.node.Get()) {
            n->SetLocalPosition(b.restPosition);
            n->SetLocalRotation(b.restRotation);
            n->SetLocalScale(b.restScale);
        }
}

void Animator::Bind() {
    // Set before the early return, so an animator without a node does not search again on every
    // step.
    bound_ = true;
    bindings_.clear();
    rig_ = nullptr;
    target_.Reset();
    Node* root = GetNode();
    if (!asset_ || !root) return;
    if (hasClips_) {
        target_.Reset(root->GetComponentInChildren<ClipTarget>());
        searches_ = 0;
    }
    // One slot per node path, found or not. Motions refer to slots by number, so a missing child
    // must leave an empty slot, which Accumulate skips.
    bindings_.resize(asset_->nodePaths.size());
    for (size_t i = 0; i < asset_->nodePaths.size(); ++i) {
        const std::string& path = asset_->nodePaths[i];
        Node* n = path.empty() ? root : root->Find(path);
        if (!n) {
            Log::Warning("Animator on '" + NodeName() + "': no child '" + path + "' for " + asset_->source, this);
            continue;
        }
        Binding& b = bindings_[i];
        b.node.Reset(n);
        b.restPosition = n->LocalPosition();
        b.restRotation = n->LocalRotation();
        b.restScale = n->LocalScale();
    }
}

void Animator::Rebind() {
    // Without this the next Bind could take a moved pose for the rest pose: a node resting at
    // height 0 but caught at 0.1 would from then on move around 0.1.
    RestorePose();
    bound_ = false;
}

// ---- clips ----

void Animator::BindRig(const Rig& rig) {
    // Fills the tables that depend on both controller and rig. With layers of 3 and 2 states
    // stateBase_ holds 0 and 3, so state 1 of layer 1 finds its clip at clipOf_[4].
    rig_ = &rig;
    stateBase_.clear();
    clipOf_.clear();
    masks_.resize(asset_->layers.size());
    for (size_t li = 0; li < asset_->layers.size(); ++li) {
        const AnimatorLayer& layer = asset_->layers[li];
        stateBase_.push_back(static_cast<int>(clipOf_.size()));
        for (const AnimatorState& s : layer.states) {
            const int clip = s.clip.empty() ? -1 : rig.FindClip(s.clip);
            if (!s.clip.empty() && clip < 0 && FirstWarning("clip " + s.clip))
                Log::Warning("Animator on '" + NodeName() + "': the model has no clip '" + s.clip +
                                 "' (state '" + s.name + "' of " + asset_->source + ")",
                             this);
            // Added for states without a clip as well, or the entries after them would shift.
            clipOf_.push_back(clip);
        }
        // The resize above keeps masks from an earlier rig, so each is emptied before it is
        // filled.
        masks_[li].clear();
        if (!layer.mask.empty()) {
            std::vector<std::string> missing;
            rig.MaskOf(layer.mask, masks_[li], &missing);
            for (const std::string& m : missing)
                if (FirstWarning("joint " + m))
                    Log::Warning("Animator on '" + NodeName() + "': the model has no joint '" + m +
                                     "' for the mask of layer " + std::to_string(li) + " of " +
                                     asset_->source,
                                 this);
        }
    }
    rig.RestPose(rest_);
    result_ = rest_;
    scratchA_ = rest_;
    scratchB_ = rest_;
}

int Animator::ClipOf(int layer, int state) const {
    if (state < 0 || layer < 0 || layer >= static_cast<int>(stateBase_.size())) return -1;
    return clipOf_[static_cast<size_t>(stateBase_[static_cast<size_t>(layer)] + state)];
}

void Animator::SampleState(const AnimatorState& s, int clip, float time, std::span<NodePose> pose) const {
    const AnimationClip& c = rig_->clips[static_cast<size_t>(clip)];
    SampleClip(c, ClipTime(c, time, s.loop), pose);
    // The root stays over the model's origin: a run cycle runs on the spot,
    // the character's mover carries it (or, with root motion, the travel is
    // handed over separately).
    const int root = rig_->root;
    // Only x and z are pinned; the height stays in the pose, so a clip's rise and fall remains.
    if (root >= 0 && static_cast<size_t>(root) < pose.size()) {
        pose[static_cast<size_t>(root)].position.x = rest_[static_cast<size_t>(root)].position.x;
        pose[static_cast<size_t>(root)].position.z = rest_[static_cast<size_t>(root)].position.z;
    }
}

Vec3 Animator::RootTravel(const AnimatorState& s, int clip, float from, float to) const {
    const AnimationClip& c = rig_->clips[static_cast<size_t>(clip)];
    const int root = rig_->root;
    if (root < 0 || c.duration <= 0 || to == from) return Vec3(0.0f);
    const Vec3 rest = rest_[static_cast<size_t>(root)].position;
    auto at = [&](float t) { return SampleRootPosition(c, root, t, rest); };
    // Take a looping clip of 1 second that travels an even 2 units per lap, and a step from 0.9 to
    // 1.1. With the end wrapped to 0.1 this line gives 0.2 - 1.8 = -1.6, and the one lap added
    // below makes it 0.4.
    Vec3 travel = at(ClipTime(c, to, s.loop)) - at(ClipTime(c, from, s.loop));
    if (s.loop) {
        // Each lap that ends in between adds one whole lap's travel.
        const float laps = std::floor(to / c.duration) - std::floor(from / c.duration);
        if (laps != 0) travel += (at(c.duration) - at(0)) * laps;
    }
    // The height is already in the sampled pose, so handing it on would count it twice.
    travel.y = 0;
    return travel;
}

void Animator::PoseClips() {
    ClipTarget* target = target_.Get();
    if (!target) {
        // The model may come later (a skin put on after the animator started,
        // a model node added by a script): look again now and then.
        if (++searches_ % kSearchFrames != 0) return;
        if (Node* n = GetNode()) target_.Reset(n->GetComponentInChildren<ClipTarget>());
        target = target_.Get();
        if (!target && FirstWarning("no model"))
            Log::Warning("Animator on '" + NodeName() + "': " + asset_->source +
                             " plays clips but there is no model on the node or under it",
                         this);
        if (!target) return;
    }
    const Rig* rig = target ? target->TargetRig() : nullptr;
    if (!rig || rig->nodes.empty()) return;
    // Clip numbers and masks hold for one rig, so a changed model has them looked up again before
    // anything is sampled.
    if (rig != rig_) BindRig(*rig);
    std::span<NodePose> out = target->EditPose();
    // The poses are copied node for node at the end, which needs equal lengths.
    if (out.size() != rest_.size()) return;
    std::copy(rest_.begin(), rest_.end(), result_.begin());
    Vec3 travel(0.0f);
    bool posed = false;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = asset_->layers[li];
        const LayerState& ls = layers_[li];
        const bool fading = ls.fadeDuration > 0 && ls.previous >= 0;
        const int current = ClipOf(static_cast<int>(li), ls.state);
        const int previous = fading ? ClipOf(static_cast<int>(li), ls.previous) : -1;
        // A layer with nothing to sample leaves the pose of the layers below it as it is.
        if (current < 0 && previous < 0) continue;
        posed = true;
        const float w = fading ? Math::Clamp01(ls.fade / ls.fadeDuration) : 1.0f;
        const AnimatorState& cs = layer.states[static_cast<size_t>(ls.state)];
        // Sampling starts from a copy of the lower layers' pose, so a state without a clip stands
        // for that pose and a fade to or from it blends gradually.
        std::copy(result_.begin(), result_.end(), scratchA_.begin());
        if (current >= 0) SampleState(cs, current, ls.time, scratchA_);
        if (fading) {
            // The state being left, faded out as the new one fades in.
            const AnimatorState& ps = layer.states[static_cast<size_t>(ls.previous)];
            std::copy(result_.begin(), result_.end(), scratchB_.begin());
            if (previous >= 0) SampleState(ps, previous, ls.previousTime, scratchB_);
            // At 0.1 seconds into a fade of 0.4, w is 0.25: a quarter of the new state and three
            // quarters of the old.
            BlendPoses(scratchB_, scratchA_, w);
            BlendPoses(result_, scratchB_, layer.weight, masks_[li]);
        } else {
            BlendPoses(result_, scratchA_, layer.weight, masks_[li]);
        }
        // Only the first layer moves the model. Its travel grows with the fade-in, and the state
        // being left adds none.
        if (li == 0 && current >= 0 && cs.rootMotion)
            travel += RootTravel(cs, current, ls.before, ls.time) * w;
    }
    if (!posed) return;
    std::copy(result_.begin(), result_.end(), out.begin());
    target->PoseWritten();
    if (travel != Vec3(0.0f)) {
        // The travel is in the model's space: under the root's parent.
        const int parent = rig->nodes[static_cast<size_t>(rig->root)].parent;
        if (parent >= 0) {
            Mat4 m(1.0f);
            for (int n = parent; n >= 0; n = rig->nodes[static_cast<size_t>(n)].parent)
                m = PoseMatrix(result_[static_cast<size_t>(n)]) * m;
            // The 0 as fourth component keeps the parents' positions out of it; a direction may be
            // turned and scaled but not shifted.
            travel = Vec3(m * Vec4(travel, 0.0f));
        }
        if (Node* n = target->TargetNode())
            n->SetLocalPosition(n->LocalPosition() + n->LocalRotation() * (travel * n->LocalScale()));
    }
}

// Adds one state's motions to the bindings by weight, so the two states of a fade share a total
// weight of 1. A scale of 1.2 at weight 0.25 counts as 1.05, and a turn is taken a quarter of the
// way from no rotation.
void Animator::Accumulate(const AnimatorState& s, float time, float weight) {
    if (weight <= 0) return;
    for (const AnimatorMotion& m : s.motions) {
        Binding& b = bindings_[m.node];
        if (!b.node) continue;
        const MotionPose p = EvaluateMotion(m, time, s.length);
        b.offset += p.offset * weight;
        b.turn = b.turn * (weight >= 1 ? p.turn : glm::slerp(Quat(1, 0, 0, 0), p.turn, weight));
        b.scale *= Vec3(1.0f) + (p.scale - Vec3(1.0f)) * weight;
    }
}

void Animator::Advance(float dt) {
    if (!asset_) return;
    if (!bound_) Bind();
    // Events run game code that may swap the controller; hold on to this one.
    const std::shared_ptr<const AnimatorController> asset = asset_;
    dt *= speed;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = asset->layers[li];
        // No transition is chosen while a fade runs, so a layer needs to remember just one
        // previous state.
        if (layers_[li].fadeDuration <= 0) ChooseTransition(static_cast<int>(li));
        LayerState& ls = layers_[li];
        const AnimatorState& state = layer.states[ls.state];
        const float before = ls.time;
        ls.before = before;
        ls.time += dt * StateSpeed(state);
        const bool entered = ls.entered;
        ls.entered = false;
        if (ls.fadeDuration > 0) {
            // Fades follow the animator's speed but not the state's: at speed 2 a fade of 0.4 is
            // over in 0.2 seconds.
            ls.fade += dt;
            if (ls.previous >= 0) ls.previousTime += dt * StateSpeed(layer.states[ls.previous]);
            if (ls.fade >= ls.fadeDuration) {
                ls.fadeDuration = ls.fade = 0;
                ls.previous = -1;
            }
        }
        FireEvents(state, before, ls.time, entered);
        // SetController has rebuilt layers_ and values_, which no longer match `asset`. The new
        // controller starts with the next step.
        if (asset_ != asset) return;
    }

    // Accumulate adds to what it finds, so last step's sums must go first.
    for (Binding& b : bindings_) {
        b.offset = Vec3(0.0f);
        b.turn = Quat(1, 0, 0, 0);
        b.scale = Vec3(1.0f);
    }
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = asset->layers[li];
        const LayerState& ls = layers_[li];
        const float w = ls.fadeDuration > 0 ? Math::Clamp01(ls.fade / ls.fadeDuration) : 1.0f;
        Accumulate(layer.states[ls.state], ls.time, w);
        if (ls.fadeDuration > 0 && ls.previous >= 0) Accumulate(layer.states[ls.previous], ls.previousTime, 1 - w);
    }
    // Worked out from the rest pose each time, so errors do not build up over frames. A local
    // transform that other code set on a bound node is overwritten here.
    for (Binding& b : bindings_)
        if (Node* n = b.node.Get()) {
            n->SetLocalPosition(b.restPosition + b.offset);
            n->SetLocalRotation(b.restRotation * b.turn);
            n->SetLocalScale(b.restScale * b.scale);
        }
    // Comes after the motions, because root motion adds to the node position they may just have
    // written.
    if (hasClips_) PoseClips();
}

}  // namespace orrin
