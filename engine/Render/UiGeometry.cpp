/*
 * Turns screen-space rects into coloured, textured triangles and groups them into batches. Image,
 * Filled, Sliced and Text work out rectangles and texture coordinates, and all of them end in
 * Quad, which drops what cannot show, extends or opens a batch, and appends four vertices and six
 * indices. Clear starts a new set. SetClip has to come before the quads it governs, because Quad
 * reads the clip state at the moment it is called. Quads are stored in call order, so that order
 * is also the painting order.
 */
#include "Render/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace orrin {

namespace {

// Values outside 0..1 saturate instead of wrapping in the byte; 0.5 becomes 127.5 and rounds to
// 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Reads three corners and drops z, so the rect is taken as a parallelogram and a turned rect keeps
// its own axes.
void UiGeometry::Frame::Set(const Vec3 corners[4]) {
    origin = Vec2(corners[0]);
    const Vec2 e1 = Vec2(corners[3]) - origin, e2 = Vec2(corners[1]) - origin;
    width = glm::length(e1);
    height = glm::length(e2);
    // A rect without width or height still places text that overflows it.
    ex = width > 1e-6f ? e1 / width : Vec2(1, 0);
    // Without height, up is the width direction turned a quarter left: (1, 0) gives (0, 1).
    ey = height > 1e-6f ? e2 / height : Vec2(-ex.y, ex.x);
}

void UiGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clipped_ = false;
}

// Keeps the clip twice: the exact rect, for dropping quads, and a box rounded outwards to whole
// pixels, for batches. With x 10.4 and width 20.2 the box runs from 10 to 31, so clipW_ is 21.
// When clipping is off the old box stays, unread.
void UiGeometry::SetClip(bool clipped, const Rect& clip) {
    clipped_ = clipped;
    clip_ = clip;
    if (!clipped) return;
    const float x0 = std::floor(clip.x), y0 = std::floor(clip.y);
    const float x1 = std::ceil(clip.x + clip.width), y1 = std::ceil(clip.y + clip.height);
    clipX_ = static_cast<int>(x0);
    clipY_ = static_cast<int>(y0);
    // A negative size becomes an empty box, and Quad then drops everything under it.
    clipW_ = std::max(0, static_cast<int>(x1 - x0));
    clipH_ = std::max(0, static_cast<int>(y1 - y0));
}

// uv0 belongs to corner 0 and uv1 to the opposite corner 2.
void UiGeometry::Quad(const Vec2 c[4], Vec2 uv0, Vec2 uv1, Color color, UiQuadMode mode,
                      const void* texture) {
    const uint8_t a = ToByte(color.a);
    // Tested after rounding to a byte, so an alpha below about 0.002 counts as none.
    if (a == 0) return;
    const Vec2 d1 = c[2] - c[0], d2 = c[3] - c[1];
    // The cross product of the diagonals is twice the area: a 2 × 3 rect gives -12. The sign
    // depends on the winding, hence fabs.
    if (std::fabs(d1.x * d2.y - d1.y * d2.x) < 1e-6f) return;  // no area
    if (clipped_) {
        // This compares bounding boxes, so a turned quad near a clip corner may be kept although
        // none of it shows.
        const Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
        const Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
        if (clipW_ == 0 || clipH_ == 0 || hi.x <= clip_.x || hi.y <= clip_.y ||
            lo.x >= clip_.x + clip_.width || lo.y >= clip_.y + clip_.height)
            return;
    }
    if (mode == UiQuadMode::Sprite && !texture) mode = UiQuadMode::Solid;
    UiBatch* batch = batches_.empty() ? nullptr : &batches_.back();
    // Compares the whole-pixel boxes, so different clip rects that round to the same box still
    // share a batch.
    const bool sameClip = batch && batch->clipped == clipped_ &&
                          (!clipped_ || (batch->clipX == clipX_ && batch->clipY == clipY_ &&
                                         batch->clipWidth == clipW_ && batch->clipHeight == clipH_));
    // A batch without a sprite yet takes the first one that comes: letters, then sprite A, make
    // one batch, and sprite B after them opens another.
    const bool textureFits =
        mode != UiQuadMode::Sprite || (batch && (!batch->texture || batch->texture == texture));
    if (!batch || !sameClip || !textureFits) {
        UiBatch b;
        b.firstIndex = static_cast<uint32_t>(indices_.size());
        b.clipped = clipped_;
        if (clipped_) {
            b.clipX = clipX_;
            b.clipY = clipY_;
            b.clipWidth = clipW_;
            b.clipHeight = clipH_;
        }
        // The pointer is taken again because push_back may move the batches.
        batches_.push_back(b);
        batch = &batches_.back();
    }
    if (mode == UiQuadMode::Sprite) batch->texture = texture;

    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b),
                  m = static_cast<uint8_t>(mode);
    const Vec2 uv[4] = {uv0, Vec2(uv0.x, uv1.y), uv1, Vec2(uv1.x, uv0.y)};
    for (int k = 0; k < 4; ++k)
        vertices_.push_back(UiVertex{c[k].x, c[k].y, uv[k].x, uv[k].y, r, g, b, a, m, 0, 0, 0});
    // Two triangles share the diagonal from corner 0 to corner 2. Indices count from the start of
    // the whole vertex buffer, not of the batch.
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
    batch->indexCount += 6;
}

void UiGeometry::LocalQuad(const Frame& f, float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1,
                           Color color, UiQuadMode mode, const void* texture) {
    // Sliced relies on this: a border of zero makes an empty slice, which ends here.
    if (x1 <= x0 || y1 <= y0) return;
    const Vec2 c[4] = {f.At(x0, y0), f.At(x0, y1), f.At(x1, y1), f.At(x1, y0)};
    Quad(c, uv0, uv1, color, mode, texture);
}

void UiGeometry::Image(const Vec3 corners[4], Color color, const UiSprite& sprite) {
    const Vec2 c[4] = {Vec2(corners[0]), Vec2(corners[1]), Vec2(corners[2]), Vec2(corners[3])};
    Quad(c, sprite.uvMin, sprite.uvMax, color, sprite.texture ? UiQuadMode::Sprite : UiQuadMode::Solid,
         sprite.texture);
}

// An amount of 0.25 from the right on a 200 pixel wide rect gives x0 = 150 and uv0.x = 0.75, so
// the picture keeps its scale.
void UiGeometry::Filled(const Vec3 corners[4], Color color, const UiSprite& sprite, Image::FillMethod method,
                        int origin, float amount) {
    // NaN would pass through clamp and the test below, so it is turned into 0 first.
    const float f = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (f <= 0) return;
    Frame fr;
    fr.Set(corners);
    float x0 = 0, y0 = 0, x1 = fr.width, y1 = fr.height;
    Vec2 uv0(0.0f), uv1(1.0f);
    // Any origin other than 1 counts as left or bottom.
    const bool fromFar = origin == 1;
    if (method == Image::FillMethod::Horizontal) {
        if (fromFar) {
            x0 = fr.width * (1.0f - f);
            uv0.x = 1.0f - f;
        } else {
            x1 = fr.width * f;
            uv1.x = f;
        }
    } else {
        if (fromFar) {
            y0 = fr.height * (1.0f - f);
            uv0.y = 1.0f - f;
        } else {
            y1 = fr.height * f;
            uv1.y = f;
        }
    }
    LocalQuad(fr, x0, y0, x1, y1, On(sprite, uv0), On(sprite, uv1), color,
              sprite.texture ? UiQuadMode::Sprite : UiQuadMode::Solid, sprite.texture);
}

// The border's x, y, z, w are left, bottom, right, top.
void UiGeometry::Sliced(const Vec3 corners[4], Color color, const UiSprite& sprite, Vec2 spriteSize,
                        Vec4 border, float pixelScale) {
    if (!sprite.texture || spriteSize.x <= 0 || spriteSize.y <= 0 || border == Vec4(0.0f)) {
        Image(corners, color, sprite);
        return;
    }
    Frame fr;
    fr.Set(corners);
    const float w = fr.width, h = fr.height;
    float l = border.x * pixelScale, b = border.y * pixelScale, r = border.z * pixelScale,
          t = border.w * pixelScale;
    // Borders of 30 and 30 on a width of 40 are scaled by 2/3 to 20 each, which leaves no middle
    // column.
    if (l + r > w) {
        const float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > h) {
        const float k = h / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {0, l, w - r, w}, ys[4] = {0, b, h - t, h};
    // The cuts in the picture use the unscaled border, so shrunken corners still show their whole
    // part: a border of 16 on a 64 pixel sprite cuts at 0.25 and 0.75.
    const float us[4] = {0, border.x / spriteSize.x, 1.0f - border.z / spriteSize.x, 1};
    const float vs[4] = {0, border.y / spriteSize.y, 1.0f - border.w / spriteSize.y, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            LocalQuad(fr, xs[i], ys[j], xs[i + 1], ys[j + 1], On(sprite, Vec2(us[i], vs[j])),
                      On(sprite, Vec2(us[i + 1], vs[j + 1])), color, UiQuadMode::Sprite, sprite.texture);
}

void UiGeometry::Text(const Vec3 corners[4], const UiTextLayout& layout, std::span<const Color> runColors,
                      const TextLook& look) {
    Frame fr;
    fr.Set(corners);
    const auto& glyphs = layout.Glyphs();
    auto colorOf = [&](const UiTextLayout::Placed& p) {
        // A run without a colour draws white.
        return p.run < runColors.size() ? runColors[p.run] : Color{1, 1, 1, 1};
    };
    // dx and dy are in ems, so a shadow's offset grows with the text size.
    auto emit = [&](const UiTextLayout::Placed& p, float dx, float dy, Color c, UiQuadMode mode) {
        const float em = p.scale * UiFont::kBaseSize;
        if (!p.glyph) {
            if (mode == UiQuadMode::GlyphShadow || p.codepoint == ' ') return;
            c.a *= 0.5f;  // a box where a letter would be: there is text, but no font
            LocalQuad(fr, p.x + UiTextLayout::kBoxLeft * em, p.y, p.x + UiTextLayout::kBoxRight * em,
                      p.y + UiTextLayout::kBoxTop * em, Vec2(0.0f), Vec2(0.0f), c, UiQuadMode::Solid,
                      nullptr);
            return;
        }
        const UiFont::Glyph& g = *p.glyph;
        if (g.aw == 0) return;
        const float x = p.x + dx * em, y = p.y + dy * em;
        // The lower edge takes the larger v, because atlas rows run top first while the screen's y
        // runs up.
        LocalQuad(fr, x + g.x0 * p.scale, y + g.y0 * p.scale, x + g.x1 * p.scale, y + g.y1 * p.scale,
                  Vec2(static_cast<float>(g.ax), static_cast<float>(g.ay + g.ah)),
                  Vec2(static_cast<float>(g.ax + g.aw), static_cast<float>(g.ay)), c, mode, nullptr);
    };
    // Shadows only under light letters, as the outline (see the UI shader).
    auto light = [](const Color& c) {
        // Uses the shader's weights and its 0.3 to 0.65 ramp; a luma of 0.475 is halfway and gives
        // 0.5.
        const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        const float t = std::clamp((luma - 0.3f) / 0.35f, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    // A pass of its own, so that no letter is darkened by its neighbour's shadow.
    if (look.shadowAlpha > 0)
        for (const auto& p : glyphs) {
            const Color c = colorOf(p);
            emit(p, look.shadowOffset, -look.shadowOffset, Color{0, 0, 0, c.a * look.shadowAlpha * light(c)},
                 UiQuadMode::GlyphShadow);
        }
    // The fallback face (Chinese) comes in one light weight only; drawn a
    // little fuller it sits beside the heavy Latin face.
    for (const auto& p : glyphs)
        emit(p, 0, 0, colorOf(p), p.bold || p.fallback ? UiQuadMode::GlyphBold : UiQuadMode::Glyph);
}

}  // namespace orrin
