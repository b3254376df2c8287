/*
 * Describes component types at run time so that their members can be read from JSON, written back
 * and called by name. Registering a type creates a TypeInfo, lets the type's static Describe fill
 * it through a TypeBuilder, and stores it; the builder wraps member pointers in lambdas that take
 * a plain Component. Those lambdas hand the value to the FieldTraits of its type, which report
 * errors and outside objects through a context. References named by path are only queued during
 * reading, so the fix-ups have to run after the nodes exist and while the fields that hold them
 * are still in place.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Component.h"
#include "Core/JsonNumber.h"
#include "Core/Math.h"
#include "Core/Node.h"
#include "Core/Object.h"

namespace orrin {

using Json = nlohmann::ordered_json;

// A layer mask: bit n set means layer n is in the mask.
struct LayerMask {
    int32_t value = 0;
    // The range test comes first because shifting by a negative count, or by 32 and more, is
    // undefined. With value 5, layers 0 and 2 are contained and layer 1 is not.
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
    static LayerMask Everything() { return LayerMask{-1}; }
    static LayerMask Of(std::initializer_list<int> layers) {
        LayerMask m;
        // Each layer adds its bit: {0, 2} gives 1 | 4 = 5.
        for (int l : layers) m.value |= (1 << l);
        return m;
    }
    bool operator==(const LayerMask&) const = default;
};

// State shared by the field readers of one build: where references resolve and
// the fix-ups that run once every node of the build exists.
struct FieldReadContext {
    // Copied into each queued path reference, so a fix-up calls the function as it was when the
    // field was read.
    std::function<Node*(const std::string& path)> resolve;
    std::vector<std::function<bool(std::string& error)>> fixups;
    const std::vector<Object*>* externals = nullptr;  // live-node copies: objects outside the copy
    std::string error;                               // why the last read failed
    // Built from the inside out, with each level putting its index in front: a y that does not
    // fit, in the third vector of a list, first gives "/1" and then "/2/1".
    std::string errorPointer;                        // where inside the field's value, as a JSON pointer suffix
};

// State of one write: paths are written relative to `root`; references outside it go to `externals`.
struct FieldWriteContext {
    const Node* root = nullptr;
    // The JSON stores only an object's position in this list, so the reader has to be given the
    // same objects in the same order.
    std::vector<Object*>* externals = nullptr;
};

// How a field type reads from and writes to scene-file JSON. Specialised per type.
template <class T, class Enable = void>
struct FieldTraits;

// What a field holds, for tools that show and edit fields (the level editor's
// inspector picks its widget by it).
enum class FieldKind {
    Other,  // a type of its own traits (edited as its JSON)
    Bool,
    Integer,
    Real,
    Text,
    Vector2,
    Vector3,
    Vector4,
    Rotation,
    Colour,
    Layers,
    Keys,  // an animation curve
    Enumeration,
    Reference,
    Resource,
    List,
};

template <class M>
FieldKind FieldKindOf();

// Describes one component type: name, factory, scene fields and callable methods.
struct FieldInfo {
    std::string name;
    // Both functions cast the component to the described type without a check, so they may only be
    // given an instance of that type or of one derived from it.
    std::function<bool(Component*, const Json&, FieldReadContext&)> read;
    std::function<Json(const Component*, FieldWriteContext&)> write;
    FieldKind kind = FieldKind::Other;
    // For an enumeration this is the key that TypeRegistry::FindEnum takes, which leads to the
    // names.
    std::type_index valueType = typeid(void);  // the member's type (enumerations: their names)
};

enum class ArgKind { None, Int, Float, Bool, String };

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component*, const Json&)> invoke;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    // Left empty for abstract types and those without a default constructor, so test it before
    // calling.
    std::function<std::unique_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
};

// Holds only a reference to the TypeInfo, which must outlive the builder. Its calls return the
// builder itself so they can be chained.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(const std::string& name, M T::*member) {
        // The member pointer is captured by value, so the lambdas stay usable after the builder is
        // gone. M picks the traits at compile time; a type without a FieldTraits specialisation
        // does not compile.
        info_.fields.push_back(FieldInfo{
            name,
            [member](Component* c, const Json& j, FieldReadContext& ctx) {
                return FieldTraits<M>::Read(j, static_cast<T*>(c)->*member, ctx);
            },
            [member](const Component* c, FieldWriteContext& ctx) {
                return FieldTraits<M>::Write(static_cast<const T*>(c)->*member, ctx);
            },
            FieldKindOf<M>(), typeid(M)});
        return *this;
    }

    TypeBuilder& Method(const std::string& name, void (T::*fn)()) {
        info_.methods.push_back(MethodInfo{name, ArgKind::None,
                                           [fn](Component* c, const Json&) { (static_cast<T*>(c)->*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& Method(const std::string& name, void (T::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        // bool is tested before the integral case because is_integral is true for it too.
        // Enumerations travel as Int. The sizeof test depends on Plain, so the assertion fires
        // only when an unsupported type reaches that branch.
        ArgKind kind;
        if constexpr (std::is_same_v<Plain, bool>)
            kind = ArgKind::Bool;
        else if constexpr (std::is_same_v<Plain, std::string>)
            kind = ArgKind::String;
        else if constexpr (std::is_floating_point_v<Plain>)
            kind = ArgKind::Float;
        else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>)
            kind = ArgKind::Int;
        else
            static_assert(sizeof(Plain) == 0, "scene events take int, float, bool or string arguments");
        // Scene files check an argument's kind, animator events do not: a
        // number that does not fit the method's type is passed as 0.
        info_.methods.push_back(MethodInfo{name, kind, [fn](Component* c, const Json& arg) {
                                               // Plain has no const or reference, so a method
                                               // taking const std::string& gets this local string.
                                               // A null argument leaves a bool false and a string
                                               // empty; for these two, get throws when the JSON is
                                               // of another kind.
                                               Plain value{};
                                               if constexpr (std::is_enum_v<Plain>) {
                                                   int n = 0;
                                                   JsonNumber::ReadInteger(arg, n);
                                                   value = static_cast<Plain>(n);
                                               } else if constexpr (std::is_arithmetic_v<Plain> &&
                                                                    !std::is_same_v<Plain, bool>) {
                                                   JsonNumber::Read(arg, value);
                                               } else if (!arg.is_null()) {
                                                   value = arg.get<Plain>();
                                               }
                                               (static_cast<T*>(c)->*fn)(value);
                                           }});
        return *this;
    }

    // Adds the fields and methods of a base class that has its own Describe.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        // The second builder appends to the same TypeInfo, at the point where Base is called.
        // Lookups by name return the first match, so members listed before this call hide base
        // members of the same name.
        TypeBuilder<B> sub(info_);
        B::Describe(sub);
        return *this;
    }

private:
    TypeInfo& info_;
};

// Every type a scene file may name. Each engine module and the game list their
// types in one Register...Types function.
class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T>
    void Register(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        // A type that cannot be created this way is still registered, and one without a suitable
        // Describe gets empty field and method lists.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->factory = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> b(*info);
        if constexpr (requires(TypeBuilder<T>& tb) { T::Describe(tb); }) T::Describe(b);
        Add(std::move(info));
    }

    template <class E>
    void RegisterEnum(const std::string& name, std::vector<std::pair<std::string, int>> values) {
        // Registering the same enumeration again replaces its names. Their order matters when two
        // names share a number, because the first one is used for writing.
        enums_[typeid(E)] = EnumInfo{name, std::move(values)};
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(const std::type_index& type) const;
    const TypeInfo* Of(const Component* c) const;

    struct EnumInfo {
        std::string name;
        std::vector<std::pair<std::string, int>> values;
    };
    const EnumInfo* FindEnum(const std::type_index& type) const;

private:
    void Add(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
};

// ---- field traits of the common kinds ----

namespace detail {
bool Fail(FieldReadContext& ctx, std::string message);
Json RefPath(const Object* target, const Node* targetNode, int index, FieldWriteContext& ctx);
bool ParseRefJson(const Json& j, std::string& path, int& index, int& external, FieldReadContext& ctx);
}  // namespace detail

// Only a JSON boolean is accepted; 0, 1 and "true" fail.
template <>
struct FieldTraits<bool> {
    static bool Read(const Json& j, bool& v, FieldReadContext& ctx) {
        if (!j.is_boolean()) return detail::Fail(ctx, "expected true or false");
        v = j.get<bool>();
        return true;
    }
    static Json Write(bool v, FieldWriteContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& v, FieldReadContext& ctx) {
        std::string why;
        if (JsonNumber::ReadInteger(j, v, &why)) return true;
        return detail::Fail(ctx, std::move(why));
    }
    static Json Write(T v, FieldWriteContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& v, FieldReadContext& ctx) {
        std::string why;
        if (JsonNumber::ReadReal(j, v, &why)) return true;
        return detail::Fail(ctx, std::move(why));
    }
    static Json Write(T v, FieldWriteContext&) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(const Json& j, std::string& v, FieldReadContext& ctx) {
        if (!j.is_string()) return detail::Fail(ctx, "expected a string");
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, FieldWriteContext&) { return v; }
};

// Reads exactly N numbers into consecutive floats starting at out, which is why callers pass the
// address of x. Numbers are stored as they are read, so a failure at index 2 finds elements 0 and
// 1 already overwritten.
template <int N>
bool ReadFloats(const Json& j, float* out, FieldReadContext& ctx) {
    if (!j.is_array() || j.size() != N) return detail::Fail(ctx, "expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) return detail::Fail(ctx, "expected an array of " + std::to_string(N) + " numbers");
        std::string why;
        if (!JsonNumber::ReadReal(j[i], out[i], &why)) {
            ctx.errorPointer = "/" + std::to_string(i) + ctx.errorPointer;
            return detail::Fail(ctx, std::move(why));
        }
    }
    return true;
}

template <>
struct FieldTraits<Vec2> {
    static bool Read(const Json& j, Vec2& v, FieldReadContext& ctx) { return ReadFloats<2>(j, &v.x, ctx); }
    static Json Write(const Vec2& v, FieldWriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vec3> {
    static bool Read(const Json& j, Vec3& v, FieldReadContext& ctx) { return ReadFloats<3>(j, &v.x, ctx); }
    static Json Write(const Vec3& v, FieldWriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Vec4> {
    static bool Read(const Json& j, Vec4& v, FieldReadContext& ctx) { return ReadFloats<4>(j, &v.x, ctx); }
    static Json Write(const Vec4& v, FieldWriteContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldTraits<Quat> {  // Euler degrees [x, y, z] or [x, y, z, w]
    static bool Read(const Json& j, Quat& q, FieldReadContext& ctx);
    // Written as four numbers, so a saved rotation does not pass through Euler angles when read
    // again.
    static Json Write(const Quat& q, FieldWriteContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};
template <>
struct FieldTraits<Color> {  // [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA"
    static bool Read(const Json& j, Color& c, FieldReadContext& ctx);
    static Json Write(const Color& c, FieldWriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};
template <>
struct FieldTraits<LayerMask> {  // an integer mask, or a list of layer numbers
    static bool Read(const Json& j, LayerMask& m, FieldReadContext& ctx);
    static Json Write(const LayerMask& m, FieldWriteContext&) { return m.value; }
};
template <>
struct FieldTraits<Curve> {  // [[time, value, inTangent, outTangent], ...]
    static bool Read(const Json& j, Curve& c, FieldReadContext& ctx);
    static Json Write(const Curve& c, FieldWriteContext&);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& v, FieldReadContext& ctx) {
        // Looked up on every read, so names work only if the enumeration was registered
        // beforehand; without that a string is refused while an integer can still be read.
        const auto* info = TypeRegistry::Global().FindEnum(typeid(E));
        if (j.is_number_integer()) {
            int value = 0;
            std::string why;
            if (!JsonNumber::ReadInteger(j, value, &why)) return detail::Fail(ctx, std::move(why));
            // The number is not compared with the registered values, so a value without a name,
            // which Write stores as a number, can be read back.
            v = static_cast<E>(value);
            return true;
        }
        if (j.is_string() && info) {
            for (auto& [n, value] : info->values)
                if (n == j.get<std::string>()) {
                    v = static_cast<E>(value);
                    return true;
                }
            return detail::Fail(ctx, "unknown " + info->name + " value '" + j.get<std::string>() + "'");
        }
        return detail::Fail(ctx, "expected an enumeration name or number");
    }
    static Json Write(E v, FieldWriteContext&) {
        // The first name with a matching number is written. With A = 0 listed before B = 0, the
        // value 0 becomes "A"; a value with no name is written as a number.
        if (const auto* info = TypeRegistry::Global().FindEnum(typeid(E)))
            for (auto& [n, value] : info->values)
                if (value == static_cast<int>(v)) return n;
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, FieldReadContext& ctx) {
        if (!j.is_array()) return detail::Fail(ctx, "expected an array");
        // Clearing first gives each element its default state, so nothing of the old list
        // survives. The full size is set before any element is read: Ref elements queue their own
        // address, which later growth would invalidate.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<T>::Read(j[i], v[i], ctx)) {
                ctx.errorPointer = "/" + std::to_string(i) + ctx.errorPointer;
                return false;
            }
        return true;
    }
    static Json Write(const std::vector<T>& v, FieldWriteContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldTraits<T>::Write(e, ctx));
        return out;
    }
};

// References: a path inside the same file ("" is the file's root in a template,
// "Root/Child" from the roots in a scene), optionally {"path": p, "index": i} to
// pick the i-th component of the type on that node. null means none.
template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, FieldReadContext& ctx) {
        // Cleared first, so null means none and a failed read does not keep the old target.
        v.Reset();
        if (j.is_null()) return true;
        std::string path;
        // 0 picks the first component and -1 means no outside object; both stand unless the JSON
        // names a value.
        int index = 0, external = -1;
        if (!detail::ParseRefJson(j, path, index, external, ctx)) return false;
        if (external >= 0) {
            if (!ctx.externals || external >= static_cast<int>(ctx.externals->size()))
                return detail::Fail(ctx, "reference to an unknown outside object");
            Object* o = (*ctx.externals)[external];
            // The object already exists, so it is bound now and not queued. One of another type
            // casts to null and leaves the reference empty without an error.
            v.Reset(dynamic_cast<T*>(o));
            return true;
        }
        // The fix-up writes through this address later, so the field must not move or be destroyed
        // before the fix-ups have run.
        Ref<T>* slot = &v;
        auto resolve = ctx.resolve;
        ctx.fixups.push_back([slot, path, index, resolve](std::string& error) {
            Node* node = resolve ? resolve(path) : nullptr;
            if (!node) {
                error = "reference '" + path + "' resolves to nothing";
                return false;
            }
            if constexpr (std::is_same_v<T, Node>) {
                (void)index;  // a node reference names no component
                slot->Reset(node);
            } else {
                // The index counts only components matching T, so index 1 is the second match on
                // the node whatever else sits there. Write counts in the same kind of list.
                auto all = node->GetComponents<T>();
                if (index < 0 || index >= static_cast<int>(all.size())) {
                    error = "reference '" + path + "' has no component of the field's type";
                    return false;
                }
                slot->Reset(all[index]);
            }
            return true;
        });
        return true;
    }
    static Json Write(const Ref<T>& v, FieldWriteContext& ctx) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, Node>) {
            return detail::RefPath(t, t, 0, ctx);
        } else {
            // T may be a type that does not itself derive from Component, hence the cast; an
            // object that is no component is written as null.
            Component* c = dynamic_cast<Component*>(t);
            if (!c) return nullptr;
            auto all = c->GetNode()->template GetComponents<T>();
            int index = 0;
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i] == t) index = static_cast<int>(i);
            return detail::RefPath(c, c->GetNode(), index, ctx);
        }
    }
};

namespace detail {
// Matches the templates that an is_same test in FieldKindOf cannot, since their element type
// varies.
template <class M>
struct KindOf {
    static constexpr FieldKind value = FieldKind::Other;
};
template <class T>
struct KindOf<Ref<T>> {
    static constexpr FieldKind value = FieldKind::Reference;
};
template <class T>
struct KindOf<std::vector<T>> {
    static constexpr FieldKind value = FieldKind::List;
};
template <class T>
struct KindOf<std::shared_ptr<T>> {  // resources are the shared assets with a path
    // A shared_ptr counts as a resource when a const T has a callable Path(); this is decided at
    // compile time.
    static constexpr FieldKind value =
        requires(const T& t) { t.Path(); } ? FieldKind::Resource : FieldKind::Other;
};
}  // namespace detail

template <class M>
FieldKind FieldKindOf() {
    // bool comes before the integral test, which would also accept it. Types matched nowhere in
    // the chain go to KindOf, whose default is Other.
    if constexpr (std::is_same_v<M, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_enum_v<M>)
        return FieldKind::Enumeration;
    else if constexpr (std::is_integral_v<M>)
        return FieldKind::Integer;
    else if constexpr (std::is_floating_point_v<M>)
        return FieldKind::Real;
    else if constexpr (std::is_same_v<M, std::string>)
        return FieldKind::Text;
    else if constexpr (std::is_same_v<M, Vec2>)
        return FieldKind::Vector2;
    else if constexpr (std::is_same_v<M, Vec3>)
        return FieldKind::Vector3;
    else if constexpr (std::is_same_v<M, Vec4>)
        return FieldKind::Vector4;
    else if constexpr (std::is_same_v<M, Quat>)
        return FieldKind::Rotation;
    else if constexpr (std::is_same_v<M, Color>)
        return FieldKind::Colour;
    else if constexpr (std::is_same_v<M, LayerMask>)
        return FieldKind::Layers;
    else if constexpr (std::is_same_v<M, Curve>)
        return FieldKind::Keys;
    else
        return detail::KindOf<M>::value;
}

}  // namespace orrin
