#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Render/RenderSystem.h"
#include "Render/UiGeometry.h"
#include "Render/UiGlyphAtlas.h"
#include "Render/UiTextLayout.h"
#include "Runtime/Engine.h"

namespace orrin {

class Text;
class UiFont;

// Draws the UI over the 3D picture: every canvas's graphics from the UI's
// draw list, bottom first, into the screen target the render system left
// bound. Images show their sprite (a placeholder when the picture does not
// decode), their colour, their fill, or nine slices when the sprite has a
// border; raw images their texture, or what a camera drew into its target
// earlier in the frame; labels are laid out in the UI font (regular, and bold
// for <b>) with a dark outline and a soft shadow, so they read over any scene.
// Canvas groups' opacity is in the colours; scroll views clip with the
// scissor. Quads that share a sprite and a clip go in one call.
class UiRenderer final : public EngineSystem, public GpuClient {
public:
    struct Settings {
        // Tried in order; the first that loads is used.
        std::vector<std::string> regularFonts;
        std::vector<std::string> boldFonts;
        // Where characters the faces above lack come from (Chinese); loaded
        // the first time a label holds anything beyond ASCII.
        std::vector<std::string> fallbackFonts;
        float outline = 0.07f;  // ems of the letters' dark edge; 0: none
        float outlineAlpha = 0.8f;
        float boldWeight = 0.02f;  // ems added around bold letters, on top of the bold face
        UiGeometry::TextLook text;
    };
    // The font paths of settings/Fonts.json ({"regular": [...], "bold": [...],
    // "fallback": [...]}), else from the Debian font packages: Roboto Bold (or
    // Lato Bold, or the regular faces) for text, Roboto Black (or Lato Black)
    // for bold runs, WenQuanYi Micro Hei for Chinese.
    static Settings DefaultSettings();

    struct Stats {
        int graphics = 0;  // drawn this frame
        int quads = 0;
        int batches = 0;
        int drawCalls = 0;  // 0 without a GPU
    };

    UiRenderer();
    ~UiRenderer() override;

    static UiRenderer& Get();

    void Render() override;
    // After the cameras, before the debug panel.
    int Order() const override { return 100; }
    void ReleaseGpu() override;

    // This frame's geometry from the UI's draw list, without drawing (what
    // Render does first; headless runs and benchmarks call it directly).
    void Build();
    const UiGeometry& Geometry() const;
    const Stats& LastStats() const;

    Settings& GetSettings();
    // Loads the fonts again from the settings (also done on first use).
    void ReloadFonts();
    // Loads the fonts now (else on first use) and starts making their common
    // glyphs on a thread of their own; a window calls it as it opens, so its
    // first frame finds most of them made.
    void PrepareFonts();
    // False when no UI font could be loaded (text draws as boxes).
    bool HasFont();
    // False when no fallback face loads (Chinese draws as the main face's boxes).
    bool HasFallbackFont();
    UiGlyphAtlas& Atlas();
    // The label as it would be drawn at `pixelScale` screen pixels per UI
    // unit in a rect of `width` × `height` screen pixels.
    const UiTextLayout& LayoutText(const Text& text, float pixelScale, float width, float height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orrin
