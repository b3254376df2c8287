#pragma once
#include <memory>

#include "Core/TypeRegistry.h"

namespace orrin {

class RenderTexture;

// Scene files give meshes ("Cube", "Sphere", ...), materials and textures by
// resource path, like any resource. A render texture is not a file but a new
// target: {"width": w, "height": h, "depth": 24}, or null.
template <>
struct FieldTraits<std::shared_ptr<RenderTexture>> {
    static bool Read(const Json& j, std::shared_ptr<RenderTexture>& v, FieldReadContext& ctx);
    static Json Write(const std::shared_ptr<RenderTexture>& v, FieldWriteContext& ctx);
};

}  // namespace orrin
