#pragma once
#include <cstdint>
#include <vector>

namespace orrin {

// One-channel picture that the UI's glyphs are packed into, shelf by shelf.
// It grows taller (up to a limit) instead of throwing glyphs away, so what
// was packed keeps its place; the renderer uploads only the rows that changed.
class UiGlyphAtlas {
public:
    explicit UiGlyphAtlas(int width = 1024, int height = 512, int maxHeight = 4096);

    // Room for a w × h picture with a gap around it; false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    // Copies a picture of `w` × `h` bytes (rows top first) to (x, y) and marks it for upload.
    void Write(int x, int y, int w, int h, const uint8_t* pixels);
    void Clear();

    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint8_t* Pixels() const { return pixels_.data(); }
    // Changes when the atlas is resized (the GPU copy must be remade).
    uint64_t Generation() const { return generation_; }
    // The rows written since the last call, [y0, y1); false when none.
    bool TakeDirtyRows(int& y0, int& y1);

private:
    int width_, height_, maxHeight_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirty0_ = 0, dirty1_ = 0;
    uint64_t generation_ = 1;
};

}  // namespace orrin
