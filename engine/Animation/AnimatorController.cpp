/*
 * Turns a controller asset's JSON text into the parameter, layer, state and transition lists that
 * an animator runs on. LoadResource finds and reads the text, Parse decodes it, and FromJson
 * builds the controller through the Read functions, which share one Reader for typed access and
 * fault messages. Names are resolved to indices on the way, which fixes the order: parameters
 * before layers, and a layer's states before its transitions. A fault is logged with its place in
 * the document and costs only the part it spoils, so the rest of the controller still loads.
 */
#include "Animation/AnimatorController.h"

#include <initializer_list>

#include "Core/JsonNumber.h"
#include "Core/JsonText.h"
#include "Core/Log.h"
#include "Scene/Resources.h"

namespace orrin {

namespace {

// Reads one controller file, logging each fault and leaving out what it spoils.
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    // `pointer` is the path to the faulty value, such as "/layers/0/states/2/length"; an empty one
    // stands for the whole document.
    void Fault(const std::string& pointer, const std::string& what) const {
        Log::Error(source_ + ": " + pointer + ": " + what);
    }

    // Keys an object may hold; anything else is most likely a typo.
    void CheckKeys(const Json& obj, const std::string& pointer, std::initializer_list<const char*> known) const {
        // Only reports: an unknown key has no other effect. Callers make sure that `obj` is an
        // object first.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) Fault(pointer + "/" + it.key(), "unknown key");
        }
    }

    // A missing key gives `def` silently; a value that cannot be read gives `def` with a fault.
    float Number(const Json& obj, const char* key, float def, const std::string& pointer) const {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        float value = def;
        std::string why;
        if (!JsonNumber::ReadReal(*it, value, &why)) {
            Fault(pointer + "/" + key, why);
            return def;
        }
        return value;
    }

    bool Bool(const Json& obj, const char* key, bool def, const std::string& pointer) const {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_boolean()) {
            Fault(pointer + "/" + key, "expected true or false");
            return def;
        }
        return it->get<bool>();
    }

    // Missing: `def`; present but not a string: a fault, and nothing.
    bool String(const Json& obj, const char* key, std::string& out, const std::string& pointer) const {
        auto it = obj.find(key);
        // Counts as success and leaves `out` as the caller set it. ReadTransitions relies on this
        // for its preset "*", and callers that need a value test for an empty string as well.
        if (it == obj.end()) return true;
        if (!it->is_string()) {
            Fault(pointer + "/" + key, "expected a string");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    Vec3 Vector(const Json& obj, const char* key, Vec3 def, const std::string& pointer) const {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        Vec3 v;
        // The type and size tests must come before the elements are indexed. One bad number gives
        // up the whole vector, so a default is never mixed with values from the file.
        if (!it->is_array() || it->size() != 3 || !JsonNumber::ReadReal((*it)[0], v.x) ||
            !JsonNumber::ReadReal((*it)[1], v.y) || !JsonNumber::ReadReal((*it)[2], v.z)) {
            Fault(pointer + "/" + key, "expected [x, y, z] as finite numbers");
            return def;
        }
        return v;
    }

    // Null means missing or not an array, and only the second is logged. The result points into
    // `obj`, so it is good only while the document lives unchanged.
    const Json* Array(const Json& obj, const char* key, const std::string& pointer) const {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) {
            Fault(pointer + "/" + key, "expected an array");
            return nullptr;
        }
        return &*it;
    }

private:
    // A reference, so the string has to outlive the reader; FromJson passes the one held by the
    // controller it is building.
    const std::string& source_;
};

// Names must match exactly, including case. `out` is left alone when none does.
bool MotionKindFromName(const std::string& name, MotionKind& out) {
    static const std::pair<const char*, MotionKind> kKinds[] = {
        {"breathe", MotionKind::Breathe}, {"bob", MotionKind::Bob},   {"shiver", MotionKind::Shiver},
        {"jump", MotionKind::Jump},       {"open", MotionKind::Open}, {"pop", MotionKind::Pop},
    };
    for (auto& [n, k] : kKinds)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

bool ConditionOpFromName(const std::string& name, ConditionOp& out) {
    static const std::pair<const char*, ConditionOp> kOps[] = {
        {"true", ConditionOp::True},   {"false", ConditionOp::False},   {">", ConditionOp::Greater},
        {"<", ConditionOp::Less},      {"==", ConditionOp::Equals},     {"!=", ConditionOp::NotEqual},
    };
    for (auto& [n, o] : kOps)
        if (name == n) {
            out = o;
            return true;
        }
    return false;
}

// Motions in all layers that name the same path share one index. The animator keeps one binding
// per entry and sums into it; with two entries for a node, the one written last would hide the
// other.
int NodeIndex(AnimatorController& c, const std::string& path) {
    for (size_t i = 0; i < c.nodePaths.size(); ++i)
        if (c.nodePaths[i] == path) return static_cast<int>(i);
    c.nodePaths.push_back(path);
    return static_cast<int>(c.nodePaths.size()) - 1;
}

// A parameter's place in the list is its index everywhere else. Faulty entries are dropped before
// they are added, so if the second of three is bad, the third gets index 1.
void ReadParameters(const Reader& r, const Json& doc, AnimatorController& c) {
    const Json* params = r.Array(doc, "parameters", "");
    if (!params) return;
    for (size_t i = 0; i < params->size(); ++i) {
        const Json& p = (*params)[i];
        const std::string ptr = "/parameters/" + std::to_string(i);
        if (!p.is_object()) {
            r.Fault(ptr, "expected an object");
            continue;
        }
        r.CheckKeys(p, ptr, {"name", "type", "default"});
        AnimatorParameter param;
        std::string type;
        // The empty test also catches a missing name, which String does not treat as a failure.
        if (!r.String(p, "name", param.name, ptr) || param.name.empty()) {
            r.Fault(ptr, "a parameter needs a name");
            continue;
        }
        r.String(p, "type", type, ptr);
        // There is no default type: when the key is missing, `type` stays empty and ends in the
        // fault below.
        if (type == "float") param.type = AnimatorParameterType::Float;
        else if (type == "int") param.type = AnimatorParameterType::Int;
        else if (type == "bool") param.type = AnimatorParameterType::Bool;
        else if (type == "trigger") param.type = AnimatorParameterType::Trigger;
        else {
            r.Fault(ptr + "/type", "unknown parameter type '" + type + "' (float, int, bool or trigger)");
            continue;
        }
        // The first declaration is kept. Unique names let FindParameter stop at its first match.
        if (c.FindParameter(param.name) >= 0) {
            r.Fault(ptr, "parameter '" + param.name + "' is declared twice");
            continue;
        }
        auto def = p.find("default");
        // true and false become 1 and 0, the form the animator stores flags in. A bad default is
        // only reported; the parameter itself stays, since conditions may refer to it.
        if (def != p.end()) {
            if (def->is_boolean()) param.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
            else if (!def->is_number())
                r.Fault(ptr + "/default", "expected a number or true/false");
            else if (std::string why; !JsonNumber::ReadReal(*def, param.defaultValue, &why))
                r.Fault(ptr + "/default", why);
        }
        c.parameters.push_back(std::move(param));
    }
}

// A motion without a known kind is dropped, while other bad values fall back to their defaults and
// the motion is kept.
void ReadMotions(const Reader& r, const Json& s, const std::string& ptr, AnimatorController& c, AnimatorState& state) {
    const Json* motions = r.Array(s, "motions", ptr);
    if (!motions) return;
    for (size_t m = 0; m < motions->size(); ++m) {
        const Json& j = (*motions)[m];
        const std::string mp = ptr + "/motions/" + std::to_string(m);
        if (!j.is_object()) {
            r.Fault(mp, "expected an object");
            continue;
        }
        r.CheckKeys(j, mp, {"node", "kind", "amplitude", "period", "phase", "axis", "angle", "from", "to", "ease"});
        AnimatorMotion motion;
        std::string node, kind, ease;
        r.String(j, "node", node, mp);
        r.String(j, "kind", kind, mp);
        if (!MotionKindFromName(kind, motion.kind)) {
            r.Fault(mp + "/kind", "unknown motion '" + kind + "' (breathe, bob, shiver, jump, open or pop)");
            continue;
        }
        // Has to be set before the axis is read, so that it serves as the default and an axis in
        // the file still overrides it.
        if (motion.kind == MotionKind::Open) motion.axis = Vec3(1, 0, 0);
        motion.amplitude = r.Number(j, "amplitude", motion.amplitude, mp);
        motion.period = r.Number(j, "period", 0, mp);
        motion.phase = r.Number(j, "phase", 0, mp);
        motion.axis = r.Vector(j, "axis", motion.axis, mp);
        motion.angle = r.Number(j, "angle", 0, mp);
        motion.from = r.Number(j, "from", motion.from, mp);
        motion.to = r.Number(j, "to", motion.to, mp);
        if (r.String(j, "ease", ease, mp) && !ease.empty() && !EaseFromName(ease, motion.ease))
            r.Fault(mp + "/ease", "unknown ease '" + ease + "'");
        // Done only once the motion is sure to be kept, so a dropped one leaves no path for the
        // animator to search for. A missing "node" gives the empty path, which the animator binds
        // to its own node.
        motion.node = NodeIndex(c, node);
        state.motions.push_back(motion);
    }
}

void ReadEvents(const Reader& r, const Json& s, const std::string& ptr, AnimatorState& state) {
    const Json* events = r.Array(s, "events", ptr);
    if (!events) return;
    for (size_t e = 0; e < events->size(); ++e) {
        const Json& j = (*events)[e];
        const std::string ep = ptr + "/events/" + std::to_string(e);
        if (!j.is_object()) {
            r.Fault(ep, "expected an object");
            continue;
        }
        r.CheckKeys(j, ep, {"time", "method", "argument"});
        AnimatorEvent ev;
        // Measured in state lengths, not seconds: 0.5 in a state of length 2 lies at 1 second. The
        // default of 1 is the end of one pass.
        ev.time = r.Number(j, "time", 1, ep);
        // Only the presence of a name is checked here. Whether a component has such a method shows
        // when the animator sends the event.
        if (!r.String(j, "method", ev.method, ep) || ev.method.empty()) {
            r.Fault(ep, "an event needs a method");
            continue;
        }
        if (auto a = j.find("argument"); a != j.end()) ev.argument = *a;
        state.events.push_back(std::move(ev));
    }
}

// Needs the parameters to be read already, because speedParameter is resolved against them. States
// are added to `layer` in file order, and a dropped one leaves no gap.
void ReadStates(const Reader& r, const Json& l, const std::string& ptr, AnimatorController& c, AnimatorLayer& layer) {
    const Json* states = r.Array(l, "states", ptr);
    if (!states) return;
    for (size_t i = 0; i < states->size(); ++i) {
        const Json& s = (*states)[i];
        const std::string sp = ptr + "/states/" + std::to_string(i);
        if (!s.is_object()) {
            r.Fault(sp, "expected an object");
            continue;
        }
        r.CheckKeys(
            s, sp,
            {"name", "length", "loop", "speed", "speedParameter", "motions", "events", "clip", "rootMotion"});
        AnimatorState state;
        if (!r.String(s, "name", state.name, sp) || state.name.empty()) {
            r.Fault(sp, "a state needs a name");
            continue;
        }
        // Transitions, the default and Play find states by name, so a second state of that name
        // could not be reached. The first one is kept.
        bool duplicate = false;
        for (auto& other : layer.states) duplicate = duplicate || other.name == state.name;
        if (duplicate) {
            r.Fault(sp, "state '" + state.name + "' is declared twice");
            continue;
        }
        state.length = r.Number(s, "length", 1, sp);
        // The animator divides state times by the length, so 0 must not get through. The state
        // stays usable with a length of 1.
        if (state.length <= 0) {
            r.Fault(sp + "/length", "a state's length must be above 0");
            state.length = 1;
        }
        state.loop = r.Bool(s, "loop", true, sp);
        state.speed = r.Number(s, "speed", 1, sp);
        std::string speedParam;
        if (r.String(s, "speedParameter", speedParam, sp) && !speedParam.empty()) {
            const int p = c.FindParameter(speedParam);
            // Only a float parameter can scale the speed. After a fault the state is kept and runs
            // without the parameter.
            if (p < 0 || c.parameters[p].type != AnimatorParameterType::Float)
                r.Fault(sp + "/speedParameter", "no float parameter '" + speedParam + "'");
            else
                state.speedParameter = p;
        }
        // Whether the clip exists depends on the model, so the animator checks that when it binds
        // to a rig.
        r.String(s, "clip", state.clip, sp);
        state.rootMotion = r.Bool(s, "rootMotion", false, sp);
        ReadMotions(r, s, sp, c, state);
        ReadEvents(r, s, sp, state);
        layer.states.push_back(std::move(state));
    }
}

// Fills `out` and returns true, or logs the fault and returns false, on which the caller drops the
// whole transition.
bool ReadCondition(const Reader& r, const Json& j, const std::string& cp, const AnimatorController& c,
                   AnimatorCondition& out) {
    if (!j.is_object()) {
        r.Fault(cp, "expected an object");
        return false;
    }
    r.CheckKeys(j, cp, {"parameter", "op", "value"});
    std::string name, op;
    r.String(j, "parameter", name, cp);
    out.parameter = c.FindParameter(name);
    // Also catches a condition without a parameter name, since a declared parameter cannot have an
    // empty one.
    if (out.parameter < 0) {
        r.Fault(cp + "/parameter", "no parameter '" + name + "'");
        return false;
    }
    const AnimatorParameterType type = c.parameters[out.parameter].type;
    const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    if (!r.String(j, "op", op, cp)) return false;
    // A flag may leave the op out: a condition that holds just the name of a trigger means that
    // the trigger is raised. Numbers have no such natural reading and must say how to compare.
    if (op.empty()) {
        if (!flag) {
            r.Fault(cp, "a condition on '" + name + "' needs an op (>, <, == or !=)");
            return false;
        }
        op = "true";
    }
    if (!ConditionOpFromName(op, out.op)) {
        r.Fault(cp + "/op", "unknown op '" + op + "'");
        return false;
    }
    // Bools take "true" and "false", triggers only "true", and numbers only the comparisons. So
    // ">" on a bool is refused because flag is true and flagOp false, and "true" on an int for the
    // reverse reason.
    const bool flagOp = out.op == ConditionOp::True || out.op == ConditionOp::False;
    if (flag != flagOp || (type == AnimatorParameterType::Trigger && out.op == ConditionOp::False)) {
        r.Fault(cp + "/op", "op '" + op + "' does not apply to parameter '" + name + "'");
        return false;
    }
    // Matters only to the comparisons; ConditionsHold does not look at it for "true" and "false".
    out.value = r.Number(j, "value", 0, cp);
    return true;
}

// The layer must already be in c.layers at `layerIndex`, because FindState looks the names up
// there. File order is kept, and it decides which transition wins when several could be taken.
void ReadTransitions(const Reader& r, const Json& l, const std::string& ptr, const AnimatorController& c,
                     AnimatorLayer& layer, int layerIndex) {
    const Json* transitions = r.Array(l, "transitions", ptr);
    if (!transitions) return;
    for (size_t i = 0; i < transitions->size(); ++i) {
        const Json& t = (*transitions)[i];
        const std::string tp = ptr + "/transitions/" + std::to_string(i);
        if (!t.is_object()) {
            r.Fault(tp, "expected an object");
            continue;
        }
        r.CheckKeys(t, tp, {"from", "to", "duration", "exitTime", "conditions"});
        AnimatorTransition tr;
        // Preset, so a transition without "from" applies from any state, just as if it said "*".
        std::string from = "*", to;
        r.String(t, "from", from, tp);
        r.String(t, "to", to, tp);
        if (from != "*") {
            tr.from = c.FindState(layerIndex, from);
            if (tr.from < 0) {
                r.Fault(tp + "/from", "no state '" + from + "'");
                continue;
            }
        }
        tr.to = c.FindState(layerIndex, to);
        // There is no default target: a missing "to" is looked up as an empty name, which no state
        // has.
        if (tr.to < 0) {
            r.Fault(tp + "/to", "no state '" + to + "'");
            continue;
        }
        // A negative duration becomes 0, which the animator treats as a cut without a cross-fade.
        tr.duration = std::max(0.0f, r.Number(t, "duration", tr.duration, tp));
        // -1 means no exit time. If there are no conditions either, it becomes 1 below, so a state
        // of length 2 is left after 2 seconds.
        tr.exitTime = r.Number(t, "exitTime", -1, tp);
        bool ok = true;
        if (const Json* conds = r.Array(t, "conditions", tp)) {
            // Stops at the first bad condition, since the transition is lost by then.
            for (size_t k = 0; k < conds->size() && ok; ++k) {
                AnimatorCondition cond;
                ok = ReadCondition(r, (*conds)[k], tp + "/conditions/" + std::to_string(k), c, cond);
                if (ok) tr.conditions.push_back(cond);
            }
        }
        if (!ok) continue;  // half a condition list would fire when it should not
        // Nothing to wait for: leave when the source state has played once.
        if (tr.conditions.empty() && tr.exitTime < 0) tr.exitTime = 1;
        layer.transitions.push_back(std::move(tr));
    }
}

}  // namespace

// Gives -1 for an unknown name, which callers must test before indexing. The search is linear, in
// the order of the list.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// The layer number is checked here, so callers such as Animator::Play can pass on whatever they
// were given.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The result is not null, even for a document of the wrong shape; that yields a controller without
// parameters or layers.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& source) {
    auto c = std::make_shared<AnimatorController>();
    c->source = source;
    Reader r(c->source);
    if (!doc.is_object()) {
        r.Fault("", "expected an object with parameters and layers");
        return c;
    }
    r.CheckKeys(doc, "", {"parameters", "layers"});
    ReadParameters(r, doc, *c);
    const Json* layers = r.Array(doc, "layers", "");
    if (!layers) return c;
    for (size_t i = 0; i < layers->size(); ++i) {
        const Json& l = (*layers)[i];
        const std::string lp = "/layers/" + std::to_string(i);
        // A dropped layer leaves no gap, so the layers after it move down by one: if layer 0 of
        // three is bad, the other two become 0 and 1.
        if (!l.is_object()) {
            r.Fault(lp, "expected an object");
            continue;
        }
        r.CheckKeys(l, lp, {"name", "default", "states", "transitions", "mask", "weight"});
        AnimatorLayer layer;
        r.String(l, "name", layer.name, lp);
        // Bad entries are reported and left out one by one. A layer whose list ends up empty has
        // no mask and drives the whole rig.
        if (const Json* mask = r.Array(l, "mask", lp)) {
            for (size_t k = 0; k < mask->size(); ++k) {
                if ((*mask)[k].is_string() && !(*mask)[k].get<std::string>().empty())
                    layer.mask.push_back((*mask)[k].get<std::string>());
                else
                    r.Fault(lp + "/mask/" + std::to_string(k), "expected a joint name");
            }
        }
        layer.weight = r.Number(l, "weight", 1, lp);
        // Out of range is corrected rather than dropped: 1.5 is logged and becomes 1.
        if (layer.weight < 0 || layer.weight > 1) {
            r.Fault(lp + "/weight", "a layer's weight goes from 0 to 1");
            layer.weight = Math::Clamp01(layer.weight);
        }
        ReadStates(r, l, lp, *c, layer);
        // The animator indexes a layer's states by its current state without checking for an empty
        // list, so such a layer must not be added.
        if (layer.states.empty()) {
            r.Fault(lp, "a layer needs at least one state");
            continue;
        }
        // Added before the default and the transitions are read, because both go through
        // FindState, which searches c->layers. The reference `added` is good only until the next
        // layer is pushed, so it stays within this round.
        c->layers.push_back(std::move(layer));
        const int index = static_cast<int>(c->layers.size()) - 1;
        AnimatorLayer& added = c->layers.back();
        std::string def;
        // Without a "default" the layer keeps its preset start state. An unknown name is reported
        // with the state used instead.
        if (r.String(l, "default", def, lp) && !def.empty()) {
            const int s = c->FindState(index, def);
            if (s < 0) r.Fault(lp + "/default", "no state '" + def + "'; starting in '" + added.states[0].name + "'");
            else added.defaultState = s;
        }
        ReadTransitions(r, l, lp, *c, added, index);
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& text, const std::string& source) {
    Json doc;
    std::string error;
    if (!JsonText::Parse(text, doc, error)) {
        // Keep an empty controller: the animator then runs (and warns about
        // parameters) instead of every caller checking for a missing asset.
        Log::Error(source + ": not valid JSON: " + error);
        auto empty = std::make_shared<AnimatorController>();
        // Kept so that later messages can still name the file.
        empty->source = source;
        return empty;
    }
    return FromJson(doc, source);
}

// `path` comes without its extension. Null means the file was not found or not readable; a file
// with faulty content still gives a controller, through Parse.
std::shared_ptr<AnimatorController> AnimatorController::LoadResource(const std::string& path) {
    auto file = Resources::Find(path, {".json"});
    if (!file) return nullptr;
    auto text = Resources::ReadText(*file);
    if (!text) {
        Log::Error(path + ".json: cannot be read");
        return nullptr;
    }
    return Parse(*text, path + ".json");
}

}  // namespace orrin
