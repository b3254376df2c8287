// The one copy of stb_truetype, and of stb_rect_pack, in the program: Debian's
// Dear ImGui library is built to use the system's stb and leaves both to us.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "Render/UiFont.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

namespace orrin {

struct UiFont::Impl {
    // The file mapped read-only: only the pages the glyphs asked for come
    // into memory (a CJK collection is megabytes). Read into `bytes` where
    // it cannot be mapped.
    const unsigned char* data = nullptr;
    size_t size = 0;
    void* mapped = nullptr;
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1;

    // Distance fields of the printable ASCII characters made ahead (see
    // PrepareAhead). A slot is taken by whoever makes it, the thread or
    // Rasterise: 0 free, 1 being made, 2 made (its fields then belong to
    // Rasterise).
    static constexpr uint32_t kFirst = 32, kCount = 95;
    struct Made {
        unsigned char* sdf = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    std::array<Made, kCount> made{};
    std::array<std::atomic<int>, kCount> state{};
    std::atomic<bool> stop{false};
    std::thread ahead;

    ~Impl() {
        stop = true;
        if (ahead.joinable()) ahead.join();
        for (Made& m : made) stbtt_FreeSDF(m.sdf, nullptr);
        if (mapped) munmap(mapped, size);
    }

    unsigned char* Sdf(int index, int& w, int& h, int& xoff, int& yoff) {
        return stbtt_GetGlyphSDF(&info, scale, index, kSpread, 128, 128.0f / kSpread, &w, &h, &xoff, &yoff);
    }

    void MakeAhead() {
        for (uint32_t i = 0; i < kCount && !stop.load(std::memory_order_relaxed); ++i) {
            int free = 0;
            if (!state[i].compare_exchange_strong(free, 1)) continue;
            Made& m = made[i];
            m.sdf = Sdf(stbtt_FindGlyphIndex(&info, static_cast<int>(kFirst + i)), m.w, m.h, m.xoff, m.yoff);
            state[i].store(2, std::memory_order_release);
        }
    }

    bool Open(const std::string& file) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                mapped = p;
                size = static_cast<size_t>(st.st_size);
                data = static_cast<const unsigned char*>(p);
            }
        }
        close(fd);
        if (data) return true;
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        data = bytes.data();
        size = bytes.size();
        return true;
    }
};

namespace {

// The family names of a face (typographic, then legacy) in the Windows
// Unicode entries, which every modern font carries, compared as ASCII.
bool FamilyIs(const stbtt_fontinfo& info, const std::string& family) {
    for (int nameId : {16, 1}) {
        int length = 0;
        const char* utf16 = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                                    STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, nameId);
        if (!utf16 || length != static_cast<int>(family.size()) * 2) continue;
        bool same = true;
        for (size_t i = 0; i < family.size() && same; ++i)
            same = utf16[2 * i] == 0 && utf16[2 * i + 1] == family[i];
        if (same) return true;
    }
    return false;
}

}  // namespace

UiFont::UiFont() : impl_(std::make_unique<Impl>()) {}
UiFont::~UiFont() = default;

std::unique_ptr<UiFont> UiFont::Load(const std::string& path, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<UiFont> {
        if (why) *why = reason;
        return nullptr;
    };
    const size_t hash = path.find('#');
    const std::string file = path.substr(0, hash);
    const std::string family = hash == std::string::npos ? std::string() : path.substr(hash + 1);
    std::unique_ptr<UiFont> font(new UiFont());
    Impl& d = *font->impl_;
    if (!d.Open(file)) return fail("cannot read " + file);
    int offset = d.size == 0 ? -1 : stbtt_GetFontOffsetForIndex(d.data, 0);
    if (!family.empty() && offset >= 0) {
        offset = -1;
        const int faces = stbtt_GetNumberOfFonts(d.data);
        for (int i = 0; i < faces && offset < 0; ++i) {
            const int at = stbtt_GetFontOffsetForIndex(d.data, i);
            stbtt_fontinfo info{};
            if (at >= 0 && stbtt_InitFont(&info, d.data, at) && FamilyIs(info, family)) offset = at;
        }
        if (offset < 0) return fail(file + " has no face of the family '" + family + "'");
    }
    if (offset < 0 || !stbtt_InitFont(&d.info, d.data, offset)) return fail(file + " is not a TrueType font");
    // The distance fields are made from straight and quadratic edges only;
    // PostScript (CFF) outlines are cubic and would come out as broken strokes.
    if (d.info.cff.size > 0) return fail(file + " has PostScript outlines; the UI needs TrueType outlines");
    d.scale = stbtt_ScaleForMappingEmToPixels(&d.info, kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&d.info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * d.scale;
    font->descent_ = static_cast<float>(descent) * d.scale;
    font->lineGap_ = static_cast<float>(gap) * d.scale;
    font->path_ = path;
    font->asciiKerning_.assign(95 * 95, std::numeric_limits<float>::quiet_NaN());
    return font;
}

UiFont::Glyph UiFont::Rasterise(uint32_t codepoint, UiGlyphAtlas& atlas) {
    Impl& d = *impl_;
    Glyph g;
    int index = stbtt_FindGlyphIndex(&d.info, static_cast<int>(codepoint));
    g.missing = index == 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&d.info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * d.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = nullptr;
    const uint32_t slot = codepoint - Impl::kFirst;
    int free = 0;
    if (slot < Impl::kCount && !d.state[slot].compare_exchange_strong(free, 1)) {
        // Made ahead, or being made: wait for it and take it over.
        while (d.state[slot].load(std::memory_order_acquire) != 2) std::this_thread::yield();
        Impl::Made& m = d.made[slot];
        sdf = m.sdf;
        w = m.w;
        h = m.h;
        xoff = m.xoff;
        yoff = m.yoff;
        m.sdf = nullptr;
    } else {
        sdf = d.Sdf(index, w, h, xoff, yoff);
    }
    if (!sdf) return g;  // a space: an advance and nothing to draw
    int x = 0, y = 0;
    if (atlas.Allocate(w, h, x, y)) {
        atlas.Write(x, y, w, h, sdf);
        g.ax = x;
        g.ay = y;
        g.aw = w;
        g.ah = h;
        g.x0 = static_cast<float>(xoff);
        g.x1 = static_cast<float>(xoff + w);
        g.y1 = static_cast<float>(-yoff);
        g.y0 = static_cast<float>(-(yoff + h));
    } else {
        atlasFull_ = true;
    }
    stbtt_FreeSDF(sdf, nullptr);
    return g;
}

void UiFont::PrepareAhead() {
    Impl& d = *impl_;
    if (d.ahead.joinable()) return;
    d.ahead = std::thread([&d] { d.MakeAhead(); });
}

const UiFont::Glyph& UiFont::Find(uint32_t codepoint, UiGlyphAtlas& atlas) {
    if (codepoint < 256) {
        if (!latinReady_[codepoint]) {
            latin_[codepoint] = Rasterise(codepoint, atlas);
            latinReady_[codepoint] = true;
        }
        return latin_[codepoint];
    }
    auto it = others_.find(codepoint);
    if (it == others_.end()) it = others_.emplace(codepoint, Rasterise(codepoint, atlas)).first;
    return it->second;
}

float UiFont::Kerning(uint32_t left, uint32_t right) {
    const bool ascii = left >= 32 && left < 127 && right >= 32 && right < 127;
    float* slot = ascii ? &asciiKerning_[(left - 32) * 95 + (right - 32)] : nullptr;
    if (slot && !std::isnan(*slot)) return *slot;
    const float k = static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                                     static_cast<int>(right))) *
                    impl_->scale;
    if (slot) *slot = k;
    return k;
}

}  // namespace orrin
