#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Core/Math.h"
#include "Render/Texture.h"

namespace orrin {

enum class BlendMode {
    Opaque,    // writes depth, casts and receives shadows
    Alpha,     // see-through by the alpha of colour x texture x vertex colour, drawn back to front
    Additive,  // adds light (flames, sparks); fog fades it out instead of tinting it
};

// How a surface looks. One material may be shared by many renderers; a
// renderer's InstanceMaterial() gives it a copy of its own to change.
class Material {
public:
    explicit Material(std::string name = "Material");

    std::string name;
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture;  // none: plain colour
    Vec2 mainTextureOffset{0, 0};          // scrolled by water
    Vec2 mainTextureScale{1, 1};
    BlendMode blend = BlendMode::Opaque;
    bool lit = true;            // off: colour as is, no light, no shadow
    bool flatShading = false;   // one normal per triangle, the faceted low-poly look on any mesh
    bool doubleSided = false;
    bool fog = true;
    // Distance over which a see-through surface fades out where it meets
    // opaque geometry (shore lines, smoke in the ground); 0 is off. Works for
    // cameras that render a depth texture.
    float depthFade = 0;

    bool IsTransparent() const { return blend != BlendMode::Opaque; }

    // The main texture answers to "_MainTex", "_MainTexture" and "_BaseMap";
    // another name is reported once per material and changes nothing.
    bool SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    bool SetTextureScale(std::string_view property, Vec2 scale);
    static bool IsMainTextureName(std::string_view property);

    // Resources::Load<Material>("Materials/Water") reads "Materials/Water.json":
    //   {"color": [r, g, b, a] or "#RRGGBB[AA]", "texture": "resource/path",
    //    "offset": [x, y], "scale": [x, y], "blend": "Opaque" | "Alpha" | "Additive",
    //    "lit": bool, "flatShading": bool, "doubleSided": bool, "fog": bool, "depthFade": number}
    // Missing keys keep their defaults. Null when there is no such file; a file
    // that does not parse gives one error line and Missing(), so the fault shows.
    static std::shared_ptr<Material> LoadResource(const std::string& path);
    static bool FromJson(const nlohmann::ordered_json& j, Material& out, std::string& error);
    nlohmann::ordered_json ToJson() const;
    // The resource path it was loaded by, empty for materials made at run time.
    const std::string& Path() const { return resourcePath_; }

    // Magenta, unlit: what a renderer without a material draws with.
    static std::shared_ptr<Material> Missing();

private:
    std::string resourcePath_;
    mutable bool reportedProperty_ = false;
};

}  // namespace orrin
