/*
 * Turns a render texture field into JSON and back as a size and depth, not as pixels; Read rejects
 * a bad description through Fail before it touches the field.
 */
#include "Render/RenderFields.h"

#include "Render/RenderTexture.h"

namespace orrin {

bool FieldTraits<std::shared_ptr<RenderTexture>>::Read(const Json& j, std::shared_ptr<RenderTexture>& v,
                                                       FieldReadContext& ctx) {
    // Null is a valid value and empties the field.
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_object()) return detail::Fail(ctx, "expected {\"width\": w, \"height\": h}");
    auto w = j.find("width"), h = j.find("height");
    int width = 0, height = 0;
    // A quoted "256" or a 256.0 fails the integer test; the cap of 8192 applies to each side.
    if (w == j.end() || h == j.end() || !w->is_number_integer() || !h->is_number_integer() ||
        !JsonNumber::ReadInteger(*w, width) || !JsonNumber::ReadInteger(*h, height) || width <= 0 ||
        height <= 0 || width > 8192 || height > 8192)
        return detail::Fail(ctx, "a render texture needs a width and a height from 1 to 8192");
    int depth = 24;
    if (auto d = j.find("depth"); d != j.end()) {
        if (!d->is_number_integer() || !JsonNumber::ReadInteger(*d, depth))
            return detail::Fail(ctx, "depth: expected 0 or 24");
    }
    // A new target on every read, so two fields with equal JSON do not share one.
    v = std::make_shared<RenderTexture>(width, height, depth);
    return true;
}

Json FieldTraits<std::shared_ptr<RenderTexture>>::Write(const std::shared_ptr<RenderTexture>& v,
                                                        FieldWriteContext&) {
    if (!v) return nullptr;
    return Json{{"width", v->Width()}, {"height", v->Height()}, {"depth", v->DepthBits()}};
}

}  // namespace orrin
