/*
 * Keeps type descriptions findable by name and by runtime type, and converts scene JSON to
 * references, rotations, colours, layer masks and curves. Lookups return null when nothing
 * matches. The readers return false after leaving a message in the shared read context, so a
 * caller can pass the failure straight up.
 */
#include "Core/TypeRegistry.h"

#include <cmath>

namespace orrin {

// The first entry with the name wins. The pointer goes into the vector and holds only while
// `fields` is not changed.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

// `raw` stays valid after the move, since moving a unique_ptr hands over the object without
// relocating it; byName_ owns it and byType_ only points at it.
void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    const TypeInfo* raw = info.get();
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const std::type_index& type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid on the dereferenced pointer gives the dynamic type, so an unregistered derived class
// yields null and not its base's description.
const TypeInfo* TypeRegistry::Of(const Component* c) const { return c ? Find(std::type_index(typeid(*c))) : nullptr; }

const TypeRegistry::EnumInfo* TypeRegistry::FindEnum(const std::type_index& type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

namespace detail {

bool Fail(FieldReadContext& ctx, std::string message) {
    ctx.error = std::move(message);
    return false;
}

// A target inside the root is a bare path string at index 0, and an object with path and index at
// 1 or above. A target outside is appended to externals and written as its position, so the third
// becomes {"external": 2}. Without an externals list it is written as null.
Json RefPath(const Object* target, const Node* targetNode, int index, FieldWriteContext& ctx) {
    if (ctx.root && targetNode->IsChildOf(ctx.root)) {
        std::string path = targetNode->PathFrom(ctx.root);
        if (index == 0) return path;
        return Json{{"path", path}, {"index", index}};
    }
    if (!ctx.externals) return nullptr;
    ctx.externals->push_back(const_cast<Object*>(target));
    return Json{{"external", static_cast<int>(ctx.externals->size()) - 1}};
}

// A plain string sets only the path, so callers must preset index and external to the values that
// mean "not given". An integer "external" takes precedence over a path.
bool ParseRefJson(const Json& j, std::string& path, int& index, int& external, FieldReadContext& ctx) {
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    if (j.is_object()) {
        if (j.contains("external") && j["external"].is_number_integer()) {
            if (!JsonNumber::ReadInteger(j["external"], external) || external < 0)
                return Fail(ctx, "reference to an unknown outside object");
            return true;
        }
        if (!j.contains("path") || !j["path"].is_string()) return Fail(ctx, "expected a reference path");
        path = j["path"].get<std::string>();
        if (j.contains("index")) {
            if (!j["index"].is_number_integer()) return Fail(ctx, "expected an integer index");
            std::string why;
            if (!JsonNumber::ReadInteger(j["index"], index, &why)) return Fail(ctx, "index: " + why);
        }
        return true;
    }
    return Fail(ctx, "expected a reference path or null");
}

}  // namespace detail

bool FieldTraits<Quat>::Read(const Json& j, Quat& q, FieldReadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        Vec3 e;
        if (!ReadFloats<3>(j, &e.x, ctx)) return false;
        q = Math::Euler(e);
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        Vec4 v;
        if (!ReadFloats<4>(j, &v.x, ctx)) return false;
        // The file order is x, y, z, w but the constructor takes w first. Normalising turns [0, 0,
        // 0, 2] into [0, 0, 0, 1].
        q = glm::normalize(Quat(v.w, v.x, v.y, v.z));
        return true;
    }
    return detail::Fail(ctx, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
}

bool FieldTraits<Color>::Read(const Json& j, Color& c, FieldReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            // Maps two hex digits to 0 to 1: "#FF8000" gives 255/255 = 1, 128/255 (about 0.502)
            // and 0, with alpha 1 because the string has 7 characters.
            auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            // stoi throws when it finds nothing to parse; the catch swallows that so control falls
            // to the message below, with c unchanged.
            try {
                c = Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
                return true;
            } catch (...) {
            }
        }
        return detail::Fail(ctx, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return detail::Fail(ctx, "expected colour components as numbers");
            std::string why;
            if (!JsonNumber::ReadReal(j[i], v[i], &why)) return detail::Fail(ctx, "colour component: " + why);
        }
        c = Color{v[0], v[1], v[2], v[3]};
        return true;
    }
    return detail::Fail(ctx, "expected a colour");
}

bool FieldTraits<LayerMask>::Read(const Json& j, LayerMask& m, FieldReadContext& ctx) {
    if (j.is_number_integer()) {
        // The bits of a 32-bit mask, written signed (-1: every layer) or not.
        int64_t bits = 0;
        if (!JsonNumber::ReadInteger(j, bits) || bits < INT32_MIN || bits > UINT32_MAX)
            return detail::Fail(ctx, "expected a 32-bit layer mask");
        // Going through uint32_t keeps the low 32 bits, so 4294967295 and -1 both end as -1.
        m.value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return true;
    }
    if (j.is_array()) {
        int32_t value = 0;
        for (auto& e : j) {
            int layer = -1;
            if (!e.is_number_integer() || !JsonNumber::ReadInteger(e, layer) || layer < 0 || layer > 31)
                return detail::Fail(ctx, "expected layer numbers 0 to 31");
            // The shift is unsigned so that layer 31 can set the top bit. [0, 3] gives 1 | 8 = 9,
            // and an empty list gives 0.
            value = static_cast<int32_t>(static_cast<uint32_t>(value) | (1u << layer));
        }
        m.value = value;
        return true;
    }
    return detail::Fail(ctx, "expected a layer mask");
}

bool FieldTraits<Curve>::Read(const Json& j, Curve& c, FieldReadContext& ctx) {
    if (!j.is_array()) return detail::Fail(ctx, "expected a list of curve keys");
    std::vector<Keyframe> keys;
    for (auto& k : j) {
        // Tangents left out stay 0: [0.5, 2] becomes time 0.5, value 2 and two zero tangents.
        float v[4] = {0, 0, 0, 0};
        if (!k.is_array() || k.size() < 2 || k.size() > 4)
            return detail::Fail(ctx, "expected curve keys [time, value, inTangent, outTangent]");
        for (size_t i = 0; i < k.size(); ++i) {
            if (!k[i].is_number()) return detail::Fail(ctx, "expected curve keys as numbers");
            std::string why;
            if (!JsonNumber::ReadReal(k[i], v[i], &why)) return detail::Fail(ctx, "curve key: " + why);
        }
        keys.push_back(Keyframe{v[0], v[1], v[2], v[3]});
    }
    // Assigned only after the whole list was read, so a bad key leaves the curve as it was.
    c = Curve(std::move(keys));
    return true;
}

Json FieldTraits<Curve>::Write(const Curve& c, FieldWriteContext&) {
    Json out = Json::array();
    for (auto& k : c.Keys()) out.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return out;
}

}  // namespace orrin
