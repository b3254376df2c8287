#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Android/JavaClassDef.h"
#include "Android/JavaValue.h"
#include "Android/Simulator/StoreRecord.h"

namespace orrin {

class SimObject;
class StoreSimulator;

// One parameter of a simulated method: its kind and, for objects, the class
// or interface the argument must be an instance of (empty: any object); for
// object arrays, the class every element must be an instance of.
struct SimParam {
    JavaKind kind;
    std::string type;

    static SimParam Bool() { return {JavaKind::Bool, {}}; }
    static SimParam Int() { return {JavaKind::Int, {}}; }
    static SimParam Long() { return {JavaKind::Long, {}}; }
    static SimParam String() { return {JavaKind::String, {}}; }
    static SimParam Object(std::string type) { return {JavaKind::Object, std::move(type)}; }
    // An array of `kind` (JavaKind::IntArray, ...).
    static SimParam Array(JavaKind kind, std::string elementType = {}) {
        return {kind, std::move(elementType)};
    }
};

// Which calls the store turns down: Store ones while the store is off (a
// settings fault), Consent ones also until the player agreed to the privacy
// policy (onUserAgreed).
enum class SimGate { None, Store, Consent };

// The body of a simulated method; `self` is null for static methods and
// constructors get the new object.
using SimBody = std::function<JavaValue(SimObject* self, const JavaArgs& args)>;

// A class of the simulated Java side: constructors, methods and fields
// declared with their Java types, so a call with the wrong name, argument
// count or argument type fails as it would through JNI. Every call is
// recorded; gated calls may be refused (SimGate). Built once when the simulator starts and
// read-only afterwards, so any thread may use it.
class SimClass : public JavaClassDef, public std::enable_shared_from_this<SimClass> {
public:
    SimClass(std::weak_ptr<StoreSimulator> sim, std::string name, std::vector<std::string> supertypes,
             bool sdk);

    // Building.
    SimClass& Constructor(std::vector<SimParam> params, SimBody init = nullptr, SimGate gate = SimGate::None);
    SimClass& Method(std::string name, std::vector<SimParam> params, JavaKind returns, SimBody body,
                     SimGate gate = SimGate::None);
    SimClass& StaticMethod(std::string name, std::vector<SimParam> params, JavaKind returns, SimBody body,
                           SimGate gate = SimGate::None);
    SimClass& Field(std::string name, JavaKind kind, JavaValue initial = {});
    SimClass& StaticField(std::string name, JavaKind kind, std::function<JavaValue()> get);
    SimClass& ToStringWith(std::function<std::string(const SimObject&)> toString);

    // JavaClassDef
    const std::string& Name() const override { return name_; }
    std::shared_ptr<JavaInstance> New(const JavaArgs& args) override;
    JavaValue InvokeStatic(const std::string& method, const JavaArgs& args) override;
    JavaValue GetStaticField(const std::string& name) override;

    // An object made by the store itself (a loaded ad, an account): no
    // constructor runs and nothing is recorded.
    std::shared_ptr<SimObject> Make();

    const std::string& SimpleName() const { return simpleName_; }
    bool IsA(std::string_view classOrInterface) const;
    bool IsSdk() const { return sdk_; }

    // Used by SimObject.
    JavaValue InvokeOn(SimObject& self, const std::string& method, const JavaArgs& args);
    JavaValue ReadField(const SimObject& self, const std::string& name) const;
    void WriteField(SimObject& self, const std::string& name, const JavaValue& value);
    std::string Describe(const SimObject& self) const;

private:
    struct Member {
        std::string name;
        std::vector<SimParam> params;
        JavaKind returns;
        SimBody body;
        bool isStatic;
        SimGate gate;
    };
    struct FieldDecl {
        std::string name;
        JavaKind kind;
        JavaValue initial;
    };
    struct StaticFieldDecl {
        std::string name;
        JavaKind kind;
        std::function<JavaValue()> get;
    };

    std::shared_ptr<StoreSimulator> RequireSim() const;
    const Member& Resolve(const std::vector<Member>& members, const std::string& name, const JavaArgs& args,
                          bool isStatic) const;
    JavaValue Run(const Member& m, SimObject* self, const JavaArgs& args, StoreEventKind kind,
                  const std::string& recordName);
    const FieldDecl* FindField(const std::string& name) const;

    std::weak_ptr<StoreSimulator> sim_;
    std::string name_;
    std::string simpleName_;
    std::vector<std::string> supertypes_;
    bool sdk_;
    std::vector<Member> constructors_;
    std::vector<Member> methods_;
    std::vector<FieldDecl> fields_;
    std::vector<StaticFieldDecl> staticFields_;
    std::function<std::string(const SimObject&)> toString_;
};

}  // namespace orrin
