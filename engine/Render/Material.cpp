/*
 * Gives materials their texture offset and scale by property name, and turns them into JSON and
 * back. LoadResource finds and reads a file, then lets FromJson fill a fresh material; a file that
 * is there but unusable ends in the shared Missing material, one that is not there in null. ToJson
 * writes the keys FromJson reads, so a new key belongs in both.
 */
#include "Render/Material.h"

#include "Core/Log.h"
#include "Core/TypeRegistry.h"
#include "Scene/Resources.h"

namespace orrin {

Material::Material(std::string n) : name(std::move(n)) {}

bool Material::IsMainTextureName(std::string_view property) {
    return property == "_MainTex" || property == "_MainTexture" || property == "_BaseMap";
}

// The three texture accessors share one reported flag: after a wrong name here, a different wrong
// name in SetTextureScale fails without a warning.
bool Material::SetTextureOffset(std::string_view property, Vec2 offset) {
    if (!IsMainTextureName(property)) {
        if (!reportedProperty_)
            Log::Warning("Material '" + name + "' has no texture property '" + std::string(property) + "'");
        reportedProperty_ = true;
        return false;
    }
    mainTextureOffset = offset;
    return true;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
    if (!IsMainTextureName(property)) {
        if (!reportedProperty_)
            Log::Warning("Material '" + name + "' has no texture property '" + std::string(property) + "'");
        reportedProperty_ = true;
        return Vec2(0.0f);
    }
    return mainTextureOffset;
}

bool Material::SetTextureScale(std::string_view property, Vec2 scale) {
    if (!IsMainTextureName(property)) {
        if (!reportedProperty_)
            Log::Warning("Material '" + name + "' has no texture property '" + std::string(property) + "'");
        reportedProperty_ = true;
        return false;
    }
    mainTextureScale = scale;
    return true;
}

namespace {
const char* BlendName(BlendMode b) {
    switch (b) {
        case BlendMode::Opaque: return "Opaque";
        case BlendMode::Alpha: return "Alpha";
        case BlendMode::Additive: return "Additive";
    }
    // Reached only by a value outside the enum, such as a number cast to it.
    return "Opaque";
}
}  // namespace

bool Material::FromJson(const Json& j, Material& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    // All reading goes into a copy, so a failure halfway leaves out as it was. Keys that are
    // absent keep the values out came with, which are the defaults only for a new material.
    Material m = out;
    FieldReadContext ctx;
    auto field = [&](const char* key, auto& value) {
        auto it = j.find(key);
        // An absent key counts as success; only a value that does not read stops the chain below,
        // so error names the first bad key.
        if (it == j.end()) return true;
        using V = std::remove_reference_t<decltype(value)>;
        if (!FieldTraits<V>::Read(*it, value, ctx)) {
            error = std::string(key) + ": " + ctx.error;
            return false;
        }
        return true;
    };
    std::string texture, blend;
    if (!field("name", m.name) || !field("color", m.color) || !field("texture", texture) ||
        !field("offset", m.mainTextureOffset) || !field("scale", m.mainTextureScale) || !field("blend", blend) ||
        !field("lit", m.lit) || !field("flatShading", m.flatShading) || !field("doubleSided", m.doubleSided) ||
        !field("fog", m.fog) || !field("depthFade", m.depthFade))
        return false;
    // Without this check an absent key would leave the string empty and be refused as an unknown
    // mode.
    if (j.contains("blend")) {
        if (blend == "Opaque")
            m.blend = BlendMode::Opaque;
        else if (blend == "Alpha")
            m.blend = BlendMode::Alpha;
        else if (blend == "Additive")
            m.blend = BlendMode::Additive;
        else {
            error = "blend: unknown mode '" + blend + "'";
            return false;
        }
    }
    // An empty path takes the texture away, while an absent key leaves the present one.
    if (j.contains("texture")) m.mainTexture = texture.empty() ? nullptr : Resources::Load<Texture>(texture);
    out = std::move(m);
    return true;
}

Json Material::ToJson() const {
    Json j;
    j["name"] = name;
    j["color"] = Json::array({color.r, color.g, color.b, color.a});
    // A texture without a path, such as one made at run time, has nothing to be loaded by again,
    // so the key is left out.
    if (mainTexture && !mainTexture->Path().empty()) j["texture"] = mainTexture->Path();
    j["offset"] = Json::array({mainTextureOffset.x, mainTextureOffset.y});
    j["scale"] = Json::array({mainTextureScale.x, mainTextureScale.y});
    j["blend"] = BlendName(blend);
    j["lit"] = lit;
    j["flatShading"] = flatShading;
    j["doubleSided"] = doubleSided;
    j["fog"] = fog;
    j["depthFade"] = depthFade;
    return j;
}

std::shared_ptr<Material> Material::LoadResource(const std::string& path) {
    auto full = Resources::Find(path, {".json", ""});
    if (!full) return nullptr;
    auto text = Resources::ReadText(*full);
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    Json j = text ? Json::parse(*text, nullptr, false) : Json();
    if (j.is_discarded() || !text) {
        Log::Error("Material '" + path + "' does not parse; drawing the missing-material magenta");
        return Missing();
    }
    // The path serves as the name unless the file has a name of its own.
    auto m = std::make_shared<Material>(path);
    std::string error;
    if (!FromJson(j, *m, error)) {
        Log::Error("Material '" + path + "': " + error + "; drawing the missing-material magenta");
        return Missing();
    }
    m->resourcePath_ = path;
    return m;
}

std::shared_ptr<Material> Material::Missing() {
    // Made on first use and shared from then on, so a change to it shows on everything drawn with
    // it.
    static std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>("Missing");
        mat->color = Color{1, 0, 1, 1};
        mat->lit = false;
        return mat;
    }();
    return m;
}

}  // namespace orrin
