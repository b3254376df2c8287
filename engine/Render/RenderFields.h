#pragma once
#include <memory>

#include "Core/TypeRegistry.h"

namespace orrin {

class Mesh;
class Material;
class Texture;
class RenderTexture;

// How scene files name the render module's assets:
//   mesh:           a built-in shape by name ("Cube", "Sphere", ...), or null
//   material:       a resource path ("Materials/Water") or an inline object
//                   in the material file format (see Material), or null
//   texture:        a resource path, or null
//   render texture: {"width": w, "height": h, "depth": 24}, a new target, or null
template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static bool Read(const Json& j, std::shared_ptr<Mesh>& v, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<Mesh>& v, FieldWriteContext& ctx);
};
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static bool Read(const Json& j, std::shared_ptr<Material>& v, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<Material>& v, FieldWriteContext& ctx);
};
template <>
struct FieldTraits<std::shared_ptr<Texture>> {
    static bool Read(const Json& j, std::shared_ptr<Texture>& v, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<Texture>& v, FieldWriteContext& ctx);
};
template <>
struct FieldTraits<std::shared_ptr<RenderTexture>> {
    static bool Read(const Json& j, std::shared_ptr<RenderTexture>& v, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<RenderTexture>& v, FieldWriteContext& ctx);
};

}  // namespace orrin
