#include "Render/RenderFields.h"

#include "Render/Material.h"
#include "Render/Mesh.h"
#include "Render/Primitives.h"
#include "Render/RenderTexture.h"
#include "Render/Texture.h"
#include "Scene/Resources.h"

namespace orrin {

bool FieldTraits<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, FieldReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return detail::Fail(ctx, "expected the name of a built-in mesh");
    auto type = Primitives::FromName(j.get<std::string>());
    if (!type) return detail::Fail(ctx, "unknown mesh '" + j.get<std::string>() + "'");
    v = Primitives::Shared(*type);
    return true;
}

Json FieldTraits<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& v, FieldWriteContext&) {
    if (!v) return nullptr;
    // Only the shared shapes have a name a file can hold; meshes built at run time are not saved.
    if (auto type = Primitives::FromName(v->Name()); type && Primitives::Shared(*type) == v) return v->Name();
    return nullptr;
}

bool FieldTraits<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v,
                                                  FieldReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (j.is_string()) {
        v = Resources::Load<Material>(j.get<std::string>());
        return true;  // a missing material is reported by the loader and drawn magenta
    }
    auto m = std::make_shared<Material>();
    std::string error;
    if (!Material::FromJson(j, *m, error)) return detail::Fail(ctx, error);
    v = std::move(m);
    return true;
}

Json FieldTraits<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, FieldWriteContext&) {
    if (!v) return nullptr;
    if (!v->ResourcePath().empty()) return v->ResourcePath();
    return v->ToJson();
}

bool FieldTraits<std::shared_ptr<Texture>>::Read(const Json& j, std::shared_ptr<Texture>& v,
                                                 FieldReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return detail::Fail(ctx, "expected a texture's resource path");
    v = Resources::Load<Texture>(j.get<std::string>());
    return true;
}

Json FieldTraits<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& v, FieldWriteContext&) {
    if (!v || v->IsRenderTarget()) return nullptr;
    return v->Name();
}

bool FieldTraits<std::shared_ptr<RenderTexture>>::Read(const Json& j, std::shared_ptr<RenderTexture>& v,
                                                       FieldReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_object()) return detail::Fail(ctx, "expected {\"width\": w, \"height\": h}");
    auto w = j.find("width"), h = j.find("height");
    if (w == j.end() || h == j.end() || !w->is_number_integer() || !h->is_number_integer() ||
        w->get<int>() <= 0 || h->get<int>() <= 0 || w->get<int>() > 8192 || h->get<int>() > 8192)
        return detail::Fail(ctx, "a render texture needs a width and a height from 1 to 8192");
    int depth = 24;
    if (auto d = j.find("depth"); d != j.end()) {
        if (!d->is_number_integer()) return detail::Fail(ctx, "depth: expected 0 or 24");
        depth = d->get<int>();
    }
    v = std::make_shared<RenderTexture>(w->get<int>(), h->get<int>(), depth);
    return true;
}

Json FieldTraits<std::shared_ptr<RenderTexture>>::Write(const std::shared_ptr<RenderTexture>& v,
                                                        FieldWriteContext&) {
    if (!v) return nullptr;
    return Json{{"width", v->Width()}, {"height", v->Height()}, {"depth", v->DepthBits()}};
}

}  // namespace orrin
