#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "Core/Math.h"
#include "Render/UiTextLayout.h"
#include "UI/Image.h"
#include "UI/Rect.h"

namespace orrin {

// How a UI vertex is coloured: from the sprite bound for its batch, from the
// glyph atlas (the text and its outline, heavier for bold runs, or its soft
// shadow), or plain.
enum class UiQuadMode : uint8_t { Sprite = 0, Glyph = 1, GlyphShadow = 2, Solid = 3, GlyphBold = 4 };

// Screen pixels from the lower-left corner. Sprite texture coordinates run
// 0..1; glyph ones are atlas pixels, so the atlas may grow mid-frame.
struct UiVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
    uint8_t mode, pad0, pad1, pad2;
};
static_assert(sizeof(UiVertex) == 24);

// A picture to draw from: what its batch binds (null: plain colour) and where
// on that texture the picture lies.
struct UiSprite {
    const void* texture = nullptr;
    Vec2 uvMin{0.0f}, uvMax{1.0f};
};

// Consecutive quads that draw with one call: the same sprite (quads that use
// none fit any batch) and the same clip rect.
struct UiBatch {
    const void* texture = nullptr;  // null: no sprite quad in it
    uint32_t firstIndex = 0, indexCount = 0;
    bool clipped = false;
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;  // whole pixels around the clip rect
};

// The UI's triangles for one frame, bottom first, built from each graphic's
// screen corners (lower-left, upper-left, upper-right, lower-right). Quads
// that cannot show (no alpha, outside their clip, no area) are left out.
// Buffers keep their capacity from frame to frame.
class UiGeometry {
public:
    struct TextLook {
        float shadowOffset = 0.06f;  // ems down and to the right
        float shadowAlpha = 0.35f;   // 0: no shadow
    };

    void Clear();
    // For the quads that follow.
    void SetClip(bool clipped, const Rect& clip);

    void Quad(const Vec2 corners[4], Vec2 uvMin, Vec2 uvMax, Color color, UiQuadMode mode,
              const void* texture);

    // A whole sprite (or, without one, plain colour) over the rect.
    void Image(const Vec3 corners[4], Color color, const UiSprite& sprite);
    // The fill amount of it, cut along the fill method's axis from the origin
    // (0: left or bottom, 1: right or top); the sprite is cut, not squeezed.
    void Filled(const Vec3 corners[4], Color color, const UiSprite& sprite, Image::FillMethod method,
                int origin, float amount);
    // Nine slices: corners keep their size (`border` in sprite pixels times
    // `pixelScale` screen pixels each, shrunk evenly when the rect is smaller
    // than two of them), edges stretch along one axis, the middle along both.
    void Sliced(const Vec3 corners[4], Color color, const UiSprite& sprite, Vec2 spriteSize, Vec4 border,
                float pixelScale);
    // A label laid out for this rect's size: the soft shadows of all its
    // letters (light letters only), then the letters, coloured by run (the
    // outline is the shader's).
    void Text(const Vec3 corners[4], const UiTextLayout& layout, std::span<const Color> runColors,
              const TextLook& look);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<UiBatch>& Batches() const { return batches_; }
    int QuadCount() const { return static_cast<int>(indices_.size() / 6); }

private:
    // Rect-local pixels (from the lower-left corner, along its edges) to the screen.
    struct Frame {
        Vec2 origin, ex, ey;  // unit edge directions
        float width, height;
        void Set(const Vec3 corners[4]);
        Vec2 At(float x, float y) const { return origin + ex * x + ey * y; }
    };
    void LocalQuad(const Frame& f, float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, Color color,
                   UiQuadMode mode, const void* texture);
    // The sprite's texture coordinates of a point of its picture (0..1 across it).
    static Vec2 On(const UiSprite& s, Vec2 t) { return s.uvMin + (s.uvMax - s.uvMin) * t; }

    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
    bool clipped_ = false;
    Rect clip_;
    int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
};

}  // namespace orrin
