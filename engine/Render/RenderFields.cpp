#include "Render/RenderFields.h"

#include "Render/RenderTexture.h"

namespace orrin {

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
