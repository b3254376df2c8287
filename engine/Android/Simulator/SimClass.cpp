/*
 * Runs the calls and field accesses that the game makes on simulated Java classes. Members are
 * first declared through the chained builder calls; later a call goes through Resolve, which picks
 * the member by name, kind and arguments, and then Run, which asks the gate, records the event and
 * runs the body. Declared fields live on the object and are checked here on access, while static
 * fields are computed by a getter. The simulator is held weakly, so what needs it throws a Java
 * exception once it is gone.
 */
#include "Android/Simulator/SimClass.h"

#include <fmt/format.h>

#include <algorithm>

#include "Android/JavaException.h"
#include "Android/Simulator/SimObject.h"
#include "Android/Simulator/StoreSimulator.h"

namespace orrin {

namespace {
// Without a dot, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept. A
// nested class keeps its outer part, as in MIMOAdSdkConfig$Builder.
std::string SimpleNameOf(const std::string& name) {
    return name.substr(name.find_last_of('.') + 1);
}

// Used for error text: the parameters of miLogin come out as "(Activity, OnLoginProcessListener)".
std::string DescribeParams(const std::vector<SimParam>& params) {
    std::string out = "(";
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) out += ", ";
        if (params[i].type.empty())
            out += JavaKindName(params[i].kind);
        else
            out += SimpleNameOf(params[i].type) + (params[i].kind == JavaKind::ObjectArray ? "[]" : "");
    }
    return out + ")";
}

// Gives the value Java would leave in an unset field: zero or false for primitives, null for the
// rest. It also stands in for the result of a refused or bodiless call.
JavaValue DefaultOf(JavaKind kind) {
    switch (kind) {
        case JavaKind::Bool:
            return JavaValue(false);
        case JavaKind::Int:
            return JavaValue(int32_t{0});
        case JavaKind::Long:
            return JavaValue(int64_t{0});
        case JavaKind::Float:
            return JavaValue(0.0f);
        case JavaKind::Double:
            return JavaValue(0.0);
        default:
            return JavaValue();
    }
}

// Strings, objects and arrays may be null, as in Java.
bool Nullable(JavaKind kind) {
    // The >= test holds only while JavaKind lists BoolArray ahead of the other array kinds and
    // puts nothing non-nullable after it.
    return kind == JavaKind::String || kind == JavaKind::Object || kind >= JavaKind::BoolArray;
}

// Kinds must match exactly, with no Java-style widening: an Int passed for a Long parameter is
// rejected. Null elements in an object array are accepted whatever the element type.
bool Accepts(const SimParam& p, const JavaValue& v) {
    if (v.IsNull()) return Nullable(p.kind);
    switch (p.kind) {
        case JavaKind::Object:
            return v.Kind() == JavaKind::Object && (p.type.empty() || v.Instance()->IsInstanceOf(p.type));
        case JavaKind::ObjectArray:
            if (v.Kind() != JavaKind::ObjectArray) return false;
            if (p.type.empty()) return true;
            for (const auto& item : v.ObjectArray()->items)
                if (item && !item->IsInstanceOf(p.type)) return false;
            return true;
        default:
            return v.Kind() == p.kind;
    }
}

bool FieldAccepts(JavaKind field, const JavaValue& v) {
    return v.Kind() == field || (v.IsNull() && Nullable(field));
}
}  // namespace

// simpleName_ is cut from name_ because the parameter has been moved from by then; this relies on
// name_ being declared before simpleName_ in the class.
SimClass::SimClass(std::weak_ptr<StoreSimulator> sim, std::string name, std::vector<std::string> supertypes,
                   bool sdk)
    : sim_(std::move(sim)),
      name_(std::move(name)),
      simpleName_(SimpleNameOf(name_)),
      supertypes_(std::move(supertypes)),
      sdk_(sdk) {}

SimClass& SimClass::Constructor(std::vector<SimParam> params, SimBody init, SimGate gate) {
    // Stored as static because New looks constructors up with isStatic true. A class that declares
    // none cannot be created through New.
    constructors_.push_back(
        Member{"<init>", std::move(params), JavaKind::Object, std::move(init), true, gate});
    return *this;
}

SimClass& SimClass::Method(std::string name, std::vector<SimParam> params, JavaKind returns, SimBody body,
                           SimGate gate) {
    // Overloads are separate entries under one name, and their order matters: Resolve takes the
    // first that fits, for instance when a null argument suits several.
    methods_.push_back(Member{std::move(name), std::move(params), returns, std::move(body), false, gate});
    return *this;
}

SimClass& SimClass::StaticMethod(std::string name, std::vector<SimParam> params, JavaKind returns,
                                 SimBody body, SimGate gate) {
    methods_.push_back(Member{std::move(name), std::move(params), returns, std::move(body), true, gate});
    return *this;
}

SimClass& SimClass::Field(std::string name, JavaKind kind, JavaValue initial) {
    // A null initial value means "use the default of the kind", which Make fills in.
    fields_.push_back(FieldDecl{std::move(name), kind, std::move(initial)});
    return *this;
}

SimClass& SimClass::StaticField(std::string name, JavaKind kind, std::function<JavaValue()> get) {
    staticFields_.push_back(StaticFieldDecl{std::move(name), kind, std::move(get)});
    return *this;
}

SimClass& SimClass::ToStringWith(std::function<std::string(const SimObject&)> toString) {
    toString_ = std::move(toString);
    return *this;
}

// The supertypes are a flat list that is not followed further, so indirect parents must be listed
// too, as the activity class does with both ContextWrapper and Context.
bool SimClass::IsA(std::string_view classOrInterface) const {
    return classOrInterface == name_ || classOrInterface == "java.lang.Object" ||
           std::find(supertypes_.begin(), supertypes_.end(), classOrInterface) != supertypes_.end();
}

// Objects can outlive the simulator. The returned shared pointer also keeps it alive for as long
// as the caller holds it.
std::shared_ptr<StoreSimulator> SimClass::RequireSim() const {
    auto sim = sim_.lock();
    if (!sim)
        throw JavaException("java.lang.IllegalStateException: " + name_ +
                            " belongs to a Java side that has shut down");
    return sim;
}

// Returns a reference into the member list, so it holds only while no further members are
// declared. On failure it tells an unknown name from a known name with unsuitable arguments, and
// lists the known signatures for the latter.
const SimClass::Member& SimClass::Resolve(const std::vector<Member>& members, const std::string& name,
                                          const JavaArgs& args, bool isStatic) const {
    bool named = false;
    for (const Member& m : members) {
        if (m.name != name || m.isStatic != isStatic) continue;
        named = true;
        if (m.params.size() != args.size()) continue;
        bool ok = true;
        for (size_t i = 0; i < args.size() && ok; ++i) ok = Accepts(m.params[i], args[i]);
        if (ok) return m;
    }
    if (!named)
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: no {}method {} in class {}",
                                        isStatic ? "static " : "", name, name_));
    std::string known;
    for (const Member& m : members)
        if (m.name == name && m.isStatic == isStatic)
            known += (known.empty() ? "" : " or ") + DescribeParams(m.params);
    throw JavaException(fmt::format("java.lang.NoSuchMethodError: {}.{}{} does not take {}", simpleName_,
                                    name, known, DescribeArgKinds(args)));
}

JavaValue SimClass::Run(const Member& m, SimObject* self, const JavaArgs& args, StoreEventKind kind,
                        const std::string& recordName) {
    auto sim = RequireSim();
    // A refused call looks normal to the game: it gets the default result, such as false for Bool,
    // and neither the event below nor the body happens.
    if (!sim->Allows(m.gate, recordName)) return DefaultOf(m.returns);
    // Recording before the body keeps the call on record even if the body throws, and puts it
    // ahead of events the body causes.
    sim->RecordEvent(kind, recordName, DescribeArgValues(args), sdk_);
    if (!m.body) return DefaultOf(m.returns);
    return m.body(self, args);
}

std::shared_ptr<JavaInstance> SimClass::New(const JavaArgs& args) {
    const Member& ctor = Resolve(constructors_, "<init>", args, true);
    // The fields have their defaults before the constructor body runs. The result of Run is
    // ignored, so a refused or empty constructor still yields an object with those defaults.
    auto obj = Make();
    Run(ctor, obj.get(), args, StoreEventKind::Construct, simpleName_ + ".<init>");
    return obj;
}

std::shared_ptr<SimObject> SimClass::Make() {
    auto obj = std::make_shared<SimObject>(shared_from_this());
    for (const FieldDecl& f : fields_) obj->Poke(f.name, f.initial.IsNull() ? DefaultOf(f.kind) : f.initial);
    return obj;
}

JavaValue SimClass::InvokeStatic(const std::string& method, const JavaArgs& args) {
    const Member& m = Resolve(methods_, method, args, true);
    return Run(m, nullptr, args, StoreEventKind::StaticCall, simpleName_ + "." + method);
}

JavaValue SimClass::InvokeOn(SimObject& self, const std::string& method, const JavaArgs& args) {
    // These two are answered before the lookup, so they work on each class undeclared and leave no
    // event; a declared version without arguments would not be reached.
    if (method == "toString" && args.empty()) return JavaValue(self.ToString());
    if (method == "hashCode" && args.empty()) return JavaValue(static_cast<int32_t>(self.IdentityHash()));
    const Member& m = Resolve(methods_, method, args, false);
    return Run(m, &self, args, StoreEventKind::Call, simpleName_ + "." + method);
}

JavaValue SimClass::GetStaticField(const std::string& name) {
    for (const StaticFieldDecl& f : staticFields_) {
        if (f.name != name) continue;
        auto sim = RequireSim();
        sim->RecordEvent(StoreEventKind::GetField, simpleName_ + "." + name, {}, sdk_);
        // The getter runs on each read, so the value can change between reads.
        return f.get();
    }
    throw JavaException(
        fmt::format("java.lang.NoSuchFieldError: no static field {} in class {}", name, name_));
}

const SimClass::FieldDecl* SimClass::FindField(const std::string& name) const {
    for (const FieldDecl& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

JavaValue SimClass::ReadField(const SimObject& self, const std::string& name) const {
    // Looks at declarations, not at what the object stores: a value that was only poked in, like
    // the text of a toast, is not readable here.
    if (!FindField(name))
        throw JavaException(fmt::format("java.lang.NoSuchFieldError: no field {} in class {}", name, name_));
    RequireSim()->RecordEvent(StoreEventKind::GetField, simpleName_ + "." + name, {}, sdk_);
    return self.Peek(name);
}

void SimClass::WriteField(SimObject& self, const std::string& name, const JavaValue& value) {
    const FieldDecl* f = FindField(name);
    if (!f)
        throw JavaException(fmt::format("java.lang.NoSuchFieldError: no field {} in class {}", name, name_));
    // The check comes before recording and storing, so a rejected write changes nothing and leaves
    // no event. Only the kind is compared, not the class of an object.
    if (!FieldAccepts(f->kind, value))
        throw JavaException(fmt::format("java.lang.IllegalArgumentException: field {}.{} is {}, not {}",
                                        simpleName_, name, JavaKindName(f->kind),
                                        JavaKindName(value.Kind())));
    RequireSim()->RecordEvent(StoreEventKind::SetField, simpleName_ + "." + name, value.Describe(), sdk_);
    self.Poke(name, value);
}

std::string SimClass::Describe(const SimObject& self) const {
    if (toString_) return toString_(self);
    // Follows Java's default form, the full name and the hash in hex: a hash of 255 ends in "@ff".
    return fmt::format("{}@{:x}", name_, self.IdentityHash());
}

}  // namespace orrin
