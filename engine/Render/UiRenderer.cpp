/*
 * Collects the UI's draw list, turns it into batched quads and draws them with OpenGL. Render
 * calls Build, which fills the geometry without making GL calls of its own, and then Draw, which
 * uploads changed pictures, the glyph atlas and the vertex data before the first draw call. The
 * two halves meet in Binding: a batch carries a Binding's address as an opaque pointer, and Draw
 * fills in its GL name later. Bindings must therefore keep their addresses while the geometry
 * refers to them. After ReleaseGpu the next Draw makes the GL objects again from the pixels still
 * held in memory.
 */
#include "Render/UiRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Render/GlRenderBackend.h"
#include "Render/MipChain.h"
#include "Render/RawImage.h"
#include "Render/Texture.h"
#include "Render/UiFont.h"
#include "Render/UiSpriteAtlas.h"
#include "Scene/Resources.h"
#include "UI/EventSystem.h"
#include "UI/Graphic.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

namespace orrin {

namespace {

// The closing slash matters, as file names are appended directly.
constexpr const char* kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
constexpr const char* kLato = "/usr/share/fonts/truetype/lato/";
constexpr const char* kWqy = "/usr/share/fonts/truetype/wqy/";

// Pixels counted from the lower-left corner map to -1..1: x = 600 on a screen 800 wide gives 0.5.
// The mode is passed flat because integers cannot be interpolated.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in uint aMode;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
flat out uint vMode;
void main() {
    vUV = aUV;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sprites are premultiplied on upload; everything leaves premultiplied.
// Samples and derivatives are taken before any branch on the mode.
const char* kUiFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
flat in uint vMode;
uniform sampler2D uSprite;
uniform sampler2D uAtlas;
uniform vec2 uAtlasSize;
uniform float uOutline;       // distance value at the outline's outer edge
uniform float uOutlineAlpha;
uniform float uBold;          // how much further out bold letters' edge lies
out vec4 oColor;
void main() {
    vec4 tex = texture(uSprite, vUV);
    float d = texture(uAtlas, vUV / uAtlasSize).r;
    float aa = max(fwidth(d) * 0.75, 1e-4);
    float shift = vMode == 4u ? uBold : 0.0;
    float fill = smoothstep(0.5 - shift - aa, 0.5 - shift + aa, d);
    float edge = smoothstep(uOutline - shift - aa, uOutline - shift + aa, d);
    float soft = smoothstep(0.22, 0.56, d);
    if (vMode == 0u) {
        oColor = vec4(tex.rgb * vColor.rgb, tex.a) * vColor.a;
    } else if (vMode == 1u || vMode == 4u) {
        // Light letters get a dark edge to stand out over the scene; dark ones,
        // which sit on light panels, are clean.
        float light = smoothstep(0.3, 0.65, dot(vColor.rgb, vec3(0.3, 0.59, 0.11)));
        float ao = edge * uOutlineAlpha * light * (1.0 - fill);
        oColor = vec4(vColor.rgb * fill + vColor.rgb * 0.28 * ao, fill + ao) * vColor.a;
    } else if (vMode == 2u) {
        oColor = vec4(vColor.rgb, 1.0) * (vColor.a * soft);
    } else {
        oColor = vec4(vColor.rgb, 1.0) * vColor.a;
    }
}
)";

// Lists the paths of both lists for a log line. A path that already occurs in the text is skipped,
// so a font named in both lists appears once.
std::string Join(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::string out;
    for (const auto* list : {&a, &b})
        for (const auto& s : *list) {
            if (out.find(s) != std::string::npos) continue;
            out += (out.empty() ? "" : ", ") + s;
        }
    return out.empty() ? "(no paths)" : out;
}

}  // namespace

// Starts from built-in paths and lets settings/Fonts.json replace them list by list. The order in
// each list is the order of preference, since the first face that loads is taken.
UiRenderer::Settings UiRenderer::DefaultSettings() {
    Settings s;
    // A heavy face reads best over a busy 3D scene on a phone-sized screen;
    // bold runs take the heaviest one there is and draw a little fuller still.
    s.regularFonts = {std::string(kRoboto) + "Roboto-Bold.ttf", std::string(kLato) + "Lato-Bold.ttf",
                      std::string(kRoboto) + "Roboto-Regular.ttf", std::string(kLato) + "Lato-Regular.ttf"};
    s.boldFonts = {std::string(kRoboto) + "Roboto-Black.ttf", std::string(kLato) + "Lato-Black.ttf",
                   std::string(kLato) + "Lato-Heavy.ttf"};
    // The proportional face of the collection (its other one is monospaced).
    // The Noto CJK packages carry PostScript outlines, which the UI cannot draw.
    s.fallbackFonts = {std::string(kWqy) + "wqy-microhei.ttc#WenQuanYi Micro Hei"};

    auto file = Resources::Find("settings/Fonts", {".json"});
    if (!file) return s;
    auto text = Resources::ReadText(*file);
    // Parsing without exceptions yields a discarded value for broken JSON and a null one for
    // unreadable text. Neither is an object, so both end in the warning below.
    const auto j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // A missing key is fine and leaves the default list; a lone string counts as a list of one.
    // The output is replaced after every entry has proved to be a string.
    auto read = [&](const char* key, std::vector<std::string>& out) {
        if (!j.is_object() || !j.contains(key)) return true;
        const auto& v = j[key];
        std::vector<std::string> paths;
        if (v.is_string())
            paths.push_back(v.get<std::string>());
        else if (v.is_array())
            for (const auto& p : v) {
                if (!p.is_string()) return false;
                paths.push_back(p.get<std::string>());
            }
        else
            return false;
        out = std::move(paths);
        return true;
    };
    // Filled in as a copy, so that a bad third list does not leave the first two half applied: on
    // failure the untouched defaults are returned.
    Settings fromFile = s;
    if (!j.is_object() || !read("regular", fromFile.regularFonts) || !read("bold", fromFile.boldFonts) ||
        !read("fallback", fromFile.fallbackFonts)) {
        Log::Warning(
            "UI fonts: " + *file +
            " should hold {\"regular\": [paths], \"bold\": [paths], \"fallback\": [paths]}; using the "
            "Roboto, Lato and CJK defaults");
        return s;
    }
    return fromFile;
}

// All state behind the renderer: fonts and layout, the pictures seen so far, the frame's geometry,
// and the GL objects. The CPU side outlives the GL side, which ReleaseGl can drop at any time
// between frames.
struct UiRenderer::Impl {
    Settings settings = DefaultSettings();
    // Set at the first attempt, whether or not it succeeds, so missing fonts are not searched for
    // again on every text.
    bool fontsTried = false, fallbackTried = false;
    bool shared = false;  // the bold face is the regular one
    std::unique_ptr<UiFont> regular, bold, fallback;
    std::unordered_set<uint32_t> missingReported;
    UiGlyphAtlas atlas;
    UiTextLayout layout;
    UiGeometry geometry;
    std::vector<UIDrawItem> items;
    // One entry per text run, looked up by the run index each placed glyph carries.
    std::vector<Color> runColors;
    Stats stats;

    // Sprites drawn so far and their pictures. Entries keep their sprite
    // alive, so a key is never reused by another sprite.
    struct TexSlot;
    // What a batch binds: a page of the sprite atlas, a picture's own
    // texture, or a render target the back end draws into.
    struct Binding {
        // Zero until uploaded. For a render target the name is borrowed from the back end and
        // fetched anew in each Draw.
        GLuint name = 0;
        // Stays -1 unless this is an atlas page; Draw tells the kinds apart by looking at target,
        // then page, then own.
        int page = -1;
        TexSlot* own = nullptr;
        uint64_t uploaded = 0;            // own: the picture's version on the GPU
        std::shared_ptr<Texture> target;  // held for the frame that shows it
    };
    struct TexSlot {
        std::shared_ptr<Texture> texture;
        uint64_t placed = 0;  // the picture's version the sprite below was made from
        UiSprite sprite;
        Binding ownBinding;
    };
    struct SpriteEntry {
        std::shared_ptr<Sprite> sprite;
        // Points into the textures map's heap objects, so it stays valid when either map rehashes.
        TexSlot* slot = nullptr;
    };
    // The first map finds a sprite's slot without touching its file again; the second owns the
    // slots. Sprites that resolve to the same texture object share one slot.
    std::unordered_map<const Sprite*, SpriteEntry> sprites;
    std::unordered_map<const Texture*, std::unique_ptr<TexSlot>> textures;
    UiSpriteAtlas spriteAtlas;
    // Held by pointer, because batches and sprites keep a page's address while this vector grows.
    std::vector<std::unique_ptr<Binding>> pages;
    // Render targets shown by raw images this frame, one binding each; the
    // bindings are kept from frame to frame, the targets are not.
    std::vector<std::unique_ptr<Binding>> targets;
    // The first targetsUsed bindings belong to the current frame; the rest wait for reuse.
    size_t targetsUsed = 0;

    // GPU side.
    bool glReady = false, glBroken = false;
    GLuint program = 0;
    GLint uScreen = -1, uSprite = -1, uAtlas = -1, uAtlasSize = -1, uOutline = -1, uOutlineAlpha = -1,
          uBold = -1;
    // Vertex and index buffers are used in turn, so a new frame seldom writes into one the GPU is
    // still reading from.
    static constexpr int kRing = 3;
    GLuint vao[kRing] = {}, vbo[kRing] = {}, ibo[kRing] = {};
    // Allocated sizes, which may exceed what the frame uses.
    size_t vboBytes[kRing] = {}, iboBytes[kRing] = {};
    int ring = 0;
    GLuint atlasTex = 0;
    // The atlas counts its generations from 1, so 0 forces a complete first upload.
    uint64_t atlasGeneration = 0;
    int atlasHeight = 0;
    std::vector<uint8_t> pixelScratch;
    // Two buffers, because each mip level is made from the one before: the level's lowest bit
    // picks the target, and the source lies in the other.
    std::vector<uint8_t> mipScratch[2];

    // Loads the regular and bold faces once, taking the first path of each list that loads. Either
    // may stay null, and the layout is handed whatever there is.
    void EnsureFonts() {
        if (fontsTried) return;
        fontsTried = true;
        auto first = [](const std::vector<std::string>& paths) -> std::unique_ptr<UiFont> {
            for (const auto& p : paths)
                if (auto f = UiFont::Load(p)) return f;
            return nullptr;
        };
        regular = first(settings.regularFonts);
        bold = first(settings.boldFonts);
        // One face for both: one set of glyphs in the atlas.
        if (regular && bold && regular->Path() == bold->Path()) bold.reset();
        // Started after a duplicate bold face has been dropped, so no glyphs are prepared for a
        // face that is thrown away.
        if (regular) regular->PrepareAhead();
        if (bold) bold->PrepareAhead();
        // This just decides about the warning: when the regular face is itself in the bold list,
        // using it for bold text is a match and not a makeshift.
        shared = regular && !bold &&
                 std::find(settings.boldFonts.begin(), settings.boldFonts.end(), regular->Path()) !=
                     settings.boldFonts.end();
        if (!regular && !bold)
            Log::Error(
                "No UI font: none of " + Join(settings.regularFonts, settings.boldFonts) +
                " loads (install fonts-roboto or fonts-lato, or list a font in settings/Fonts.json); text "
                "draws as boxes");
        else if (!bold && !shared)
            Log::Warning("No bold UI font among " + Join(settings.boldFonts, {}) + "; bold text uses " +
                         regular->Path());
        else if (!regular)
            Log::Warning("No regular UI font among " + Join(settings.regularFonts, {}) + "; all text uses " +
                         bold->Path());
    }

    // Kept apart from EnsureFonts so that the face is loaded when a text first needs it. An empty
    // list also ends in the warning.
    void EnsureFallback() {
        if (fallbackTried) return;
        fallbackTried = true;
        for (const auto& p : settings.fallbackFonts)
            if ((fallback = UiFont::Load(p))) return;
        Log::Warning("No fallback UI font: none of " + Join(settings.fallbackFonts, {}) +
                     " loads (install fonts-wqy-microhei); Chinese text draws as boxes");
    }

    // Once per character: a box on screen is a text the fonts cannot show.
    void ReportMissing(uint32_t cp) {
        // insert reports false for a character already in the set, which ends repeated reports.
        if (!missingReported.insert(cp).second) return;
        char code[16];
        // At least four hex digits, as in U+4E2D. Eight digits, the most a 32-bit value can have,
        // still fit the buffer.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        Log::Warning(std::string("UI text: no font has ") + code + "; it draws as a box");
    }

    // In UTF-8 every byte of a non-ASCII character has its high bit set, so bytes can be tested
    // without decoding. Accented Latin letters count too. The cast is needed because char may be
    // signed.
    static bool BeyondAscii(const std::vector<TextRun>& runs) {
        for (const TextRun& run : runs)
            for (char c : run.text)
                if (static_cast<unsigned char>(c) >= 0x80) return true;
        return false;
    }

    // Small pictures go on a shared page, so neighbours on a canvas share a call.
    void Place(TexSlot& slot) {
        const Texture& t = *slot.texture;
        // Noted before placing, so that SlotFor calls Place again as soon as the picture's version
        // differs.
        slot.placed = t.Version();
        UiSpriteAtlas::Place at;
        // Render targets have no place in the atlas, and a picture that Add turns down gets a
        // texture of its own.
        if (!t.IsRenderTarget() && spriteAtlas.Add(t.Pixels(), at)) {
            // Adds pages until the index exists; each new binding is numbered by its own position
            // in the vector.
            while (static_cast<int>(pages.size()) <= at.page) {
                pages.push_back(std::make_unique<Binding>());
                pages.back()->page = static_cast<int>(pages.size()) - 1;
            }
            // The sprite refers to the binding's address, not to a GL name, so it can be built
            // before any texture exists.
            slot.sprite = UiSprite{pages[static_cast<size_t>(at.page)].get(), at.uvMin, at.uvMax};
        } else {
            // The back pointer lets Draw reach the pixels from a batch. It stays valid because
            // slots live on the heap and are not moved.
            slot.ownBinding.own = &slot;
            slot.sprite = UiSprite{&slot.ownBinding, Vec2(0.0f), Vec2(1.0f)};
        }
    }

    // Finds or makes the slot of a texture and places it again when its version has changed. The
    // slot keeps the texture alive, so the address used as key cannot pass to another one.
    TexSlot* SlotFor(const std::shared_ptr<Texture>& tex) {
        auto& slot = textures[tex.get()];
        if (!slot) {
            slot = std::make_unique<TexSlot>();
            slot->texture = tex;
            Place(*slot);
        } else if (slot->placed != tex->Version()) {
            Place(*slot);  // new pixels
        }
        return slot.get();
    }

    // Reads and decodes the sprite's file on first use. The outcome is remembered even when it is
    // the placeholder, so a missing file is reported once and not on every frame.
    TexSlot* SlotFor(const std::shared_ptr<Sprite>& sprite) {
        auto it = sprites.find(sprite.get());
        if (it != sprites.end()) {
            TexSlot* slot = it->second.slot;
            if (slot->placed != slot->texture->Version()) Place(*slot);  // new pixels
            return slot;
        }
        std::shared_ptr<Texture> tex;
        std::ifstream in(sprite->File(), std::ios::binary);
        if (in) {
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            tex = Texture::Decode(bytes,
                                  sprite->Path());  // the placeholder, with an error line, when it does not
        } else {
            Log::Error("Sprite '" + sprite->Path() + "': cannot read " + sprite->File() +
                       "; drawing the placeholder");
            tex = Texture::Placeholder();
        }
        // Going through the texture's own slot avoids placing a picture twice when several sprites
        // end up with the same texture object.
        TexSlot* slot = SlotFor(tex);
        sprites.emplace(sprite.get(), SpriteEntry{sprite, slot});
        return slot;
    }

    // Screen pixels per unit of the graphic's rect: 300 pixels drawn for a width of 100 gives 3. A
    // rect without width is measured by its height, and one without either falls back to the
    // node's scale.
    static float PixelScale(const UIDrawItem& item, const Graphic& g) {
        const float w = glm::length(Vec2(item.corners[3]) - Vec2(item.corners[0]));
        const float h = glm::length(Vec2(item.corners[1]) - Vec2(item.corners[0]));
        if (const RectTransform* rt = g.GetRectTransform()) {
            const Rect r = rt->GetRect();
            if (r.width > 0) return w / r.width;
            if (r.height > 0) return h / r.height;
        }
        return g.GetNode()->LossyScale().x;
    }

    // Picks how the image is drawn. Filled comes first, so a filled sprite ignores its border; any
    // other type with a border is sliced. The placeholder is not sliced, since the border was set
    // for the real picture.
    void AddImage(const UIDrawItem& item, const Image& img) {
        TexSlot* slot = img.sprite ? SlotFor(img.sprite) : nullptr;
        // Has no texture, which makes the geometry draw plain colour. It is a named local because
        // the reference below may refer to it.
        const UiSprite plain;
        const UiSprite& sprite = slot ? slot->sprite : plain;
        if (img.type == Image::Type::Filled) {
            geometry.Filled(item.corners, item.color, sprite, img.fillMethod, img.fillOrigin,
                            img.FillAmount());
        } else if (slot && img.sprite->HasBorder() && !slot->texture->IsPlaceholder()) {
            const Texture& t = *slot->texture;
            geometry.Sliced(item.corners, item.color, sprite,
                            Vec2(static_cast<float>(t.Width()), static_cast<float>(t.Height())),
                            img.sprite->border, PixelScale(item, img));
        } else {
            geometry.Image(item.corners, item.color, sprite);
        }
    }

    // False when it has nothing to show.
    bool AddRawImage(const UIDrawItem& item, const RawImage& raw) {
        // An ordinary texture shares the slots of the sprites; a render target gets one of the
        // per-frame bindings.
        std::shared_ptr<Texture> tex = raw.MainTexture();
        if (!tex) return false;
        if (!tex->IsRenderTarget()) {
            geometry.Image(item.corners, item.color, SlotFor(tex)->sprite);
            return true;
        }
        // Bindings are reused by position, and new ones are made when a frame shows more targets
        // than earlier ones did. A target shown twice takes two bindings and so two batches.
        if (targetsUsed == targets.size()) targets.push_back(std::make_unique<Binding>());
        Binding& b = *targets[targetsUsed++];
        // Keeps the target alive until the next Build, as Draw still needs it.
        b.target = std::move(tex);
        geometry.Image(item.corners, item.color, UiSprite{&b, Vec2(0.0f), Vec2(1.0f)});
        return true;
    }

    // Lets go of the textures but keeps the Binding objects for the next frame.
    void ReleaseTargets() {
        for (size_t i = 0; i < targetsUsed; ++i) targets[i]->target.reset();
        targetsUsed = 0;
    }

    // Lays a text out in screen pixels, placing glyphs in the atlas as needed. The result is the
    // one shared layout, so the returned reference holds this text until the next call.
    const UiTextLayout& Layout(const Text& t, float pixelScale, float width, float height) {
        EnsureFonts();
        UiTextLayout::Params p;
        // A font size of 20 at a scale of 1.5 is laid out at 30 pixels.
        p.size = static_cast<float>(t.fontSize) * pixelScale;
        p.width = width;
        p.height = height;
        p.alignment = t.alignment;
        const auto& runs = t.Runs();
        // Has to come before the layout, which is handed the fallback face as it stands at that
        // moment.
        if (!fallbackTried && BeyondAscii(runs)) EnsureFallback();
        layout.Layout(runs, regular.get(), bold.get(), atlas, p, fallback.get());
        for (uint32_t cp : layout.Missing()) ReportMissing(cp);
        return layout;
    }

    void AddText(const UIDrawItem& item, const Text& t) {
        const auto& runs = t.Runs();
        if (runs.empty() || t.fontSize <= 0) return;
        const float w = glm::length(Vec2(item.corners[3]) - Vec2(item.corners[0]));
        const float h = glm::length(Vec2(item.corners[1]) - Vec2(item.corners[0]));
        // The return value is not needed: it is the member layout, which is drawn below before
        // another text can replace it.
        Layout(t, PixelScale(item, t), w, h);
        // The groups' share of the final alpha, for runs with a colour of their own.
        const float own = t.color.a * t.tint.a;
        // With an own alpha of 0.8 and a final one of 0.4 the groups' share is 0.5. A text whose
        // own alpha is 0 would divide by zero, so its share is 0.
        const float groups = own > 0 ? Math::Clamp01(item.color.a / own) : 0.0f;
        // Filled in run order, since glyphs look their colour up by run index.
        runColors.clear();
        for (const TextRun& run : runs)
            runColors.push_back(run.hasColor ? t.RunColor(run, groups) : item.color);
        geometry.Text(item.corners, layout, runColors, settings.text);
    }

    // ---- GPU ----

    bool EnsureGl() {
        // A shader that failed to build is not tried again on every frame. A back end of another
        // kind is not remembered, so the next call asks again.
        if (glReady) return true;
        if (glBroken) return false;
        auto* gl = dynamic_cast<GlRenderBackend*>(&RenderSystem::Get().Backend());
        if (!gl) return false;
        program = gl->BuildProgram("UI", kUiVertex, kUiFragment);
        if (!program) {
            glBroken = true;  // reported by BuildProgram; the UI stays undrawn rather than half drawn
            return false;
        }
        uScreen = glGetUniformLocation(program, "uScreen");
        uSprite = glGetUniformLocation(program, "uSprite");
        uAtlas = glGetUniformLocation(program, "uAtlas");
        uAtlasSize = glGetUniformLocation(program, "uAtlasSize");
        uOutline = glGetUniformLocation(program, "uOutline");
        uOutlineAlpha = glGetUniformLocation(program, "uOutlineAlpha");
        uBold = glGetUniformLocation(program, "uBold");
        glGenVertexArrays(kRing, vao);
        glGenBuffers(kRing, vbo);
        glGenBuffers(kRing, ibo);
        for (int i = 0; i < kRing; ++i) {
            glBindVertexArray(vao[i]);
            glBindBuffer(GL_ARRAY_BUFFER, vbo[i]);
            // The index buffer binding is stored in the vertex array, so it must be made while
            // that array is bound. Draw then gets the right index buffer by binding the array
            // alone.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo[i]);
            const GLsizei stride = sizeof(UiVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(UiVertex, x)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(UiVertex, u)));
            glEnableVertexAttribArray(2);
            // Normalised: the colour bytes 0..255 arrive in the shader as 0..1.
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(UiVertex, r)));
            glEnableVertexAttribArray(3);
            // The integer variant keeps the mode a whole number, as the shader's uint input
            // requires.
            glVertexAttribIPointer(3, 1, GL_UNSIGNED_BYTE, stride,
                                   reinterpret_cast<void*>(offsetof(UiVertex, mode)));
        }
        glBindVertexArray(0);
        glGenTextures(1, &atlasTex);
        // Makes UploadAtlas allocate the new texture instead of updating rows of one that has no
        // storage.
        atlasGeneration = 0;
        glReady = true;
        return true;
    }

    // Deletes the GL objects and returns every name and size to its initial state, so that the
    // next Draw starts afresh. The context must be current if anything was created. A second call
    // deletes nothing, because glReady is false by then.
    void ReleaseGl() {
        if (glReady) {
            glDeleteProgram(program);
            glDeleteVertexArrays(kRing, vao);
            glDeleteBuffers(kRing, vbo);
            glDeleteBuffers(kRing, ibo);
            glDeleteTextures(1, &atlasTex);
            for (auto& [key, slot] : textures)
                if (slot->ownBinding.name) glDeleteTextures(1, &slot->ownBinding.name);
            for (auto& page : pages)
                if (page->name) glDeleteTextures(1, &page->name);
        }
        // Cleared names make Draw upload these pictures again; the slots and their places in the
        // atlas remain.
        for (auto& [key, slot] : textures) {
            slot->ownBinding.name = 0;
            slot->ownBinding.uploaded = 0;
        }
        for (auto& page : pages) page->name = 0;
        // Forgotten but not deleted, since the texture belongs to the render target.
        for (auto& target : targets) target->name = 0;  // the back end's own
        program = atlasTex = 0;
        std::memset(vao, 0, sizeof vao);
        std::memset(vbo, 0, sizeof vbo);
        std::memset(ibo, 0, sizeof ibo);
        // Sizes left standing would make Draw write into new buffers that have no storage yet.
        std::memset(vboBytes, 0, sizeof vboBytes);
        std::memset(iboBytes, 0, sizeof iboBytes);
        // Clearing glBroken gives the shader another try after a release.
        glReady = glBroken = false;
    }

    // Works on texture unit 1 and leaves the atlas bound there, where uAtlas reads it; sprites use
    // unit 0.
    void UploadAtlas() {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, atlasTex);
        // Rows are packed bytes. GL's default of 4 would expect padding after rows whose width is
        // no multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int y0 = 0, y1 = 0;
        // Taken before the choice below, so rows covered by a complete upload are not sent again
        // in the next frame.
        const bool dirty = atlas.TakeDirtyRows(y0, y1);
        if (atlasGeneration != atlas.Generation() || atlasHeight != atlas.Height()) {
            atlasGeneration = atlas.Generation();
            atlasHeight = atlas.Height();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.Pixels());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else if (dirty) {
            // The width is always the whole atlas, so the changed rows are one unbroken stretch of
            // memory.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas.Width(), y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                            atlas.Pixels() + static_cast<size_t>(y0) * static_cast<size_t>(atlas.Width()));
        }
    }

    // Bottom row first, as GL wants, and premultiplied, so filtering never
    // drags the colour of see-through pixels into the edges.
    void Upload(Binding& b) {
        const Texture& t = *b.own->texture;
        if (!b.name) glGenTextures(1, &b.name);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.name);
        // Remembered so that later frames skip the upload until the picture's version changes.
        b.uploaded = t.Version();
        const Bitmap& img = t.Pixels();
        const int w = std::max(1, img.width), h = std::max(1, img.height);
        // An empty picture becomes a single opaque white pixel, which shows the plain tint.
        pixelScratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
        if (!img.IsEmpty())
            for (int y = 0; y < h; ++y) {
                const uint8_t* src = &img.rgba[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
                // Turns the rows over: in a picture 4 rows high, row 0 lands in row 3.
                uint8_t* dst = &pixelScratch[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4];
                for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                    const unsigned a = src[3];
                    // Adding 127 rounds to the nearest value: 100 at alpha 129 gives 13027 / 255 =
                    // 51, where plain division would give 50.
                    for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a + 127) / 255);
                    dst[3] = static_cast<uint8_t>(a);
                }
            }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixelScratch.data());
        // The placeholder and point-filtered pictures keep hard pixel edges, so they get no
        // smaller levels.
        const bool crisp = t.IsPlaceholder() || t.filter == FilterMode::Point;
        if (!crisp) {
            // Smaller levels made here: glGenerateMipmap costs a software GL a shader compile.
            const uint8_t* above = pixelScratch.data();
            const int levels = MipLevelCount(w, h);
            for (int level = 1; level < levels; ++level) {
                const int lw = MipSize(w, level), lh = MipSize(h, level);
                std::vector<uint8_t>& out = mipScratch[level & 1];
                out.resize(static_cast<size_t>(lw) * static_cast<size_t>(lh) * 4);
                // Each level is half the one above, and above always points at the level just
                // made.
                HalveRgba(above, MipSize(w, level - 1), MipSize(h, level - 1), 0, lh, out.data());
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             out.data());
                above = out.data();
            }
        }
        // A crisp picture has level 0 alone; a mipmap filter would make its texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, crisp ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, crisp ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // A page of the sprite atlas: whole when new, else the rows packed since.
    void UploadPage(Binding& b) {
        int y0 = 0, y1 = 0;
        // Asked for new pages as well, so that the rows marked so far do not go up a second time
        // in the next frame.
        const bool dirty = spriteAtlas.TakeDirtyRows(b.page, y0, y1);
        if (b.name && !dirty) return;
        const int n = UiSpriteAtlas::kPageSize;
        const uint8_t* pixels = spriteAtlas.PagePixels(b.page);
        glActiveTexture(GL_TEXTURE0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Must be noted before glGenTextures fills in the name, as the mip loop below still needs
        // to know.
        const bool isNew = !b.name;
        if (isNew) {
            glGenTextures(1, &b.name);
            glBindTexture(GL_TEXTURE_2D, b.name);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            // The page has no levels beyond this one. Without the limit GL would expect a chain
            // down to 1 × 1 and treat the texture as incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, UiSpriteAtlas::kMipLevels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // A new page counts as changed from top to bottom, whatever the dirty rows said.
            y0 = 0;
            y1 = n;
        } else {
            glBindTexture(GL_TEXTURE_2D, b.name);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, n, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels + static_cast<size_t>(y0) * static_cast<size_t>(n) * 4);
        }
        // The smaller levels of the rows that changed, made here (a software
        // GL's glGenerateMipmap compiles shaders and redoes the whole page).
        // The band is widened to whole blocks of the smallest level, so each
        // level is made from whole rows of the one above.
        constexpr int block = 1 << UiSpriteAtlas::kMipLevels;
        // Were kMipLevels 3, the block would be 8 and rows 13 to 18 would widen to 8 to 24. Those
        // 16 rows then give exactly 8, 4 and 2 rows on the smaller levels.
        const int top = y0 / block * block, bottom = std::min(n, (y1 + block - 1) / block * block);
        const uint8_t* above = pixels + static_cast<size_t>(top) * static_cast<size_t>(n) * 4;
        for (int level = 1; level <= UiSpriteAtlas::kMipLevels; ++level) {
            // Width and band halve together, so the source of each step is w * 2 by rows * 2
            // pixels.
            const int w = n >> level, rows = (bottom - top) >> level;
            if (rows <= 0) break;
            std::vector<uint8_t>& out = mipScratch[level & 1];
            out.resize(static_cast<size_t>(w) * static_cast<size_t>(rows) * 4);
            HalveRgba(above, w * 2, rows * 2, 0, rows, out.data());
            if (isNew)
                glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             out.data());
            else
                glTexSubImage2D(GL_TEXTURE_2D, level, 0, top >> level, w, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                                out.data());
            above = out.data();
        }
    }

    // Resolves and uploads what the batches refer to, fills the next pair of buffers, sets the
    // shader and blend state, and then draws batch by batch in order. It expects the geometry of a
    // Build that has just run.
    void Draw() {
        const auto& verts = geometry.Vertices();
        const auto& idx = geometry.Indices();
        // An empty UI returns before any GL object is made.
        if (idx.empty() || !EnsureGl()) return;
        // Every upload before the first draw.
        auto* gl = dynamic_cast<GlRenderBackend*>(&RenderSystem::Get().Backend());
        for (const UiBatch& b : geometry.Batches()) {
            // Batches hold the pointer as const, but resolving a binding writes its name and
            // version. Several batches may share a binding; after the first of them there is
            // nothing left to upload.
            auto* binding = static_cast<Binding*>(const_cast<void*>(b.texture));
            if (!binding) continue;
            if (binding->target)
                binding->name = gl ? gl->TextureName(*binding->target) : 0;
            else if (binding->page >= 0)
                UploadPage(*binding);
            else if (binding->uploaded != binding->own->texture->Version() || !binding->name)
                Upload(*binding);
        }
        UploadAtlas();

        if (gl) gl->BeginPass(RenderPass::Ui);
        // Moves on by one set of buffers per drawn frame: 0, 1, 2, 0.
        const int r = ring;
        ring = (ring + 1) % kRing;
        glBindVertexArray(vao[r]);
        glBindBuffer(GL_ARRAY_BUFFER, vbo[r]);
        const size_t vbytes = verts.size() * sizeof(UiVertex), ibytes = idx.size() * sizeof(uint32_t);
        if (vbytes > vboBytes[r]) {
            // Grows by at least half to avoid a new allocation for each small increase: 1000 bytes
            // with 1100 needed become 1500.
            vboBytes[r] = std::max(vbytes, vboBytes[r] * 3 / 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes[r]), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
        if (ibytes > iboBytes[r]) {
            iboBytes[r] = std::max(ibytes, iboBytes[r] * 3 / 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes[r]), nullptr,
                         GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());

        glUseProgram(program);
        // The vertex shader divides by this, so a screen without size counts as one pixel.
        glUniform2f(uScreen, static_cast<float>(std::max(1, Application::ScreenWidth())),
                    static_cast<float>(std::max(1, Application::ScreenHeight())));
        glUniform1i(uSprite, 0);
        glUniform1i(uAtlas, 1);
        // Read after all texts are laid out. Glyph coordinates are atlas pixels, so they must be
        // divided by the height the atlas has now.
        glUniform2f(uAtlasSize, static_cast<float>(atlas.Width()), static_cast<float>(atlas.Height()));
        // The distance value falls by 128 / spread per base pixel away from the outline.
        const float perPixel = (128.0f / UiFont::kSpread) / 255.0f;
        // An outline of 0.05 em is 2.4 base pixels and lowers the edge value by about 0.15, from
        // 0.5 to 0.35.
        const float outline = std::max(0.0f, settings.outline) * UiFont::kBaseSize * perPixel;
        // The floor keeps a very wide outline's edge value above 0, the value of untouched atlas
        // pixels.
        glUniform1f(uOutline, std::max(0.02f, 0.5f - outline));
        glUniform1f(uOutlineAlpha, settings.outline > 0 ? Math::Clamp01(settings.outlineAlpha) : 0.0f);
        // Bounded so that a large weight cannot push the letter's edge from 0.5 below 0.2.
        glUniform1f(uBold, std::clamp(settings.boldWeight * UiFont::kBaseSize * perPixel, 0.0f, 0.3f));

        // Overlap is settled by drawing order alone, so depth is neither tested nor written.
        // Culling is off because a mirrored or turned rect may show its back.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
        // The shader's colours are already multiplied by alpha, so the source factor is one; using
        // source alpha would darken soft edges twice.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        // Follows what is bound on unit 0, so that neighbouring batches with the same texture do
        // not bind it again.
        GLuint bound = 0;
        glBindTexture(GL_TEXTURE_2D, 0);
        bool scissor = false;
        for (const UiBatch& b : geometry.Batches()) {
            if (b.indexCount == 0) continue;
            if (b.clipped != scissor) {
                scissor = b.clipped;
                if (scissor)
                    glEnable(GL_SCISSOR_TEST);
                else
                    glDisable(GL_SCISSOR_TEST);
            }
            // Both GL and the UI count pixels from the lower-left corner, so the box needs no
            // flip. It is set for each clipped batch, since neighbours may differ in their boxes
            // alone.
            if (scissor) glScissor(b.clipX, b.clipY, b.clipWidth, b.clipHeight);
            const auto* binding = static_cast<const Binding*>(b.texture);
            if (binding && binding->target && !binding->name) continue;  // a target that cannot be drawn into
            // A batch without a sprite keeps whatever is bound, as its quads' colours do not come
            // from that texture.
            if (binding && binding->name != bound) {
                bound = binding->name;
                glBindTexture(GL_TEXTURE_2D, bound);
            }
            // The last argument is a byte offset into the bound index buffer: a batch that starts
            // at index 12 starts at byte 48.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
            ++stats.drawCalls;
        }
        // What the 3D pass expects to find.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glBindVertexArray(0);
        glUseProgram(0);
        if (gl) gl->EndPass();
    }
};

// Registers with the render system when an engine is running. No GL object is made here; that
// waits for the first Draw with something to show.
UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {
    impl_->items.reserve(64);
    if (Engine* e = Engine::Current()) e->GetSystem<RenderSystem>().AddGpuClient(this);
}

// Runs before the members are destroyed, as the names to delete are stored in them.
UiRenderer::~UiRenderer() {
    impl_->ReleaseGl();
}

UiRenderer& UiRenderer::Get() {
    return Engine::Get().GetSystem<UiRenderer>();
}

// Fonts, decoded pictures and packed pages stay in memory, so drawing can resume without reading
// files again.
void UiRenderer::ReleaseGpu() {
    impl_->ReleaseGl();
}

// Builds the frame's geometry from the event system's draw list, in list order. It also resets the
// statistics, including the draw call count that Draw adds to, so Draw should follow at most once.
void UiRenderer::Build() {
    Impl& d = *impl_;
    d.stats = Stats{};
    d.geometry.Clear();
    // Follows the clearing of the geometry, whose old batches pointed at these bindings.
    d.ReleaseTargets();
    Engine* engine = Engine::Current();
    EventSystem* events = engine ? engine->FindSystem<EventSystem>() : nullptr;
    // Leaves the geometry empty, so a following Draw does nothing.
    if (!events) return;  // no canvas was ever enabled
    events->CollectDrawList(d.items);
    for (const UIDrawItem& item : d.items) {
        // Set for every item, clipped or not, or an item would inherit the clip of the one before.
        d.geometry.SetClip(item.clipped, item.clip);
        if (const auto* img = dynamic_cast<const Image*>(item.graphic))
            d.AddImage(item, *img);
        else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
            d.AddText(item, *text);
        else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic);
                 !raw || !d.AddRawImage(item, *raw))
            continue;
        // Reached by images, texts and raw images that have a texture; other graphics skip it. A
        // text without runs is counted although it adds no quads.
        ++d.stats.graphics;
    }
    d.stats.quads = d.geometry.QuadCount();
    d.stats.batches = static_cast<int>(d.geometry.Batches().size());
}

// Without a GPU back end the whole frame's UI work is skipped, the geometry included.
void UiRenderer::Render() {
    RenderSystem* rs = Engine::Current() ? Engine::Current()->FindSystem<RenderSystem>() : nullptr;
    if (!rs || !rs->IsGpu()) return;
    Build();
    impl_->Draw();
}

// Holds the quads of the latest Build, until the next one clears them.
const UiGeometry& UiRenderer::Geometry() const {
    return impl_->geometry;
}
const UiRenderer::Stats& UiRenderer::LastStats() const {
    return impl_->stats;
}
// Outline, weight and shadow values are read on each frame. Changed font paths take effect through
// ReloadFonts once loading has been tried.
UiRenderer::Settings& UiRenderer::GetSettings() {
    return impl_->settings;
}
UiGlyphAtlas& UiRenderer::Atlas() {
    return impl_->atlas;
}

// Drops the faces together with the atlas, because the places their glyphs remember are void once
// it is cleared. The flags are reset before EnsureFonts, which would otherwise return at once. The
// fallback face waits until a text or HasFallbackFont asks for it.
void UiRenderer::ReloadFonts() {
    Impl& d = *impl_;
    d.regular.reset();
    d.bold.reset();
    d.fallback.reset();
    d.atlas.Clear();
    d.fontsTried = d.fallbackTried = false;
    d.EnsureFonts();
}

// Calling this early moves the cost of loading, and the start of the glyph threads, ahead of the
// first text.
void UiRenderer::PrepareFonts() {
    impl_->EnsureFonts();
}

// Loads the fonts if that has not been tried, so the answer does not depend on whether a text was
// drawn before.
bool UiRenderer::HasFont() {
    impl_->EnsureFonts();
    return impl_->regular || impl_->bold;
}

// Tries to load the fallback face even when no text has needed it yet.
bool UiRenderer::HasFallbackFont() {
    impl_->EnsureFallback();
    return impl_->fallback != nullptr;
}

// Measures with the same code and fonts that drawing uses, so the results agree for equal sizes.
// The reference is to the shared layout, which the next text laid out or drawn replaces; copy what
// has to last.
const UiTextLayout& UiRenderer::LayoutText(const Text& text, float pixelScale, float width, float height) {
    return impl_->Layout(text, pixelScale, width, height);
}

}  // namespace orrin
