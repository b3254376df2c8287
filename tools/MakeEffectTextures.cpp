// Paints the textures of the fire and water effects as small PNG files, so
// the repository holds the recipe instead of binary pictures:
//
//   make_effect_textures <output folder>
//
//   FlameSheet.png  4 x 4 flip-book of a flickering flame tongue (a loop)
//   Glow.png        soft round glow, for the halo around the flames
//   Warmth.png      broad soft disc, the warm light on the ground
//   Smoke.png       a puff of smoke or steam, white, shaded by its alpha
//   Scorch.png      the burnt patch a fire leaves on the ground
//   StreamFoam.png  the water stream's body with foam streaks (tiles both ways)
//   Puddle.png      a wet patch with a brighter rim
//
// Output is deterministic; files whose bytes would not change are left alone.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8 0
#include <stb/stb_image_write.h>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Image {
    int w, h;
    std::vector<uint8_t> px;  // RGBA, top row first
    Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}
    void Set(int x, int y, double r, double g, double b, double a) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        auto q = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        p[0] = q(r);
        p[1] = q(g);
        p[2] = q(b);
        p[3] = q(a);
    }
};

double Smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Value noise on an integer lattice that repeats every `period` cells, so a
// texture built from it tiles.
double Lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0;
}

double Noise(double x, double y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = Smooth(0, 1, x - x0), fy = Smooth(0, 1, y - y0);
    const double a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const double c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return Mix(Mix(a, b, fx), Mix(c, d, fx), fy);
}

// A few octaves, 0..1; each octave doubles the period so the sum still tiles.
double Fbm(double x, double y, int period, uint32_t seed, int octaves = 4) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(x, y, period, seed + o);
        norm += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

// Sixteen frames of a flame that sways and licks upwards; the last frame
// leads back into the first. A tall middle tongue and two shorter ones
// beside it, each on its own beat, over a round hot root: white-yellow at
// the root, orange, then red where the tongues thin out; alpha carries the
// shape.
double Tongue(double u, double v, double centre, double height, double width, double phase) {
    const double h = v / height;  // 0..1 up this tongue
    if (h >= 1) return 0;
    const double sway = 0.14 * h * h * std::sin(phase + h * 4.0) * height;
    const double w = width * std::pow(std::max(0.0, 1 - h), 0.7);
    return Smooth(1.0, 0.45, std::fabs(u - centre - sway) / std::max(w, 1e-3));
}

Image FlameSheet() {
    constexpr int kCell = 64, kCols = 4, kRows = 4, kFrames = kCols * kRows;
    Image img(kCell * kCols, kCell * kRows);
    for (int f = 0; f < kFrames; ++f) {
        const double phase = 2 * kPi * f / kFrames;
        const int ox = (f % kCols) * kCell, oy = (f / kCols) * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const double u = (x + 0.5) / kCell * 2 - 1;  // -1..1 across
                const double v = 1 - (y + 0.5) / kCell;      // 0 at the bottom, 1 at the top
                // Turbulence that rises through the loop: scrolled by whole periods, so frame 16 is frame 0.
                const double n = Fbm(u * 2.5 + 8, v * 3 - f * (3.0 / kFrames), 3, 11, 3);
                const double wob = (n - 0.5) * 0.5;
                // Heights breathe on their own beats, all whole cycles in the loop.
                const double main = Tongue(u + wob * v, v, 0.0, 0.9 + 0.06 * std::sin(phase), 0.42, phase);
                const double left = Tongue(u + wob * v, v, -0.3, 0.55 + 0.1 * std::sin(2 * phase + 1.0), 0.26,
                                           2 * phase + 2.0);
                const double right =
                    Tongue(u + wob * v, v, 0.3, 0.6 + 0.1 * std::sin(3 * phase + 2.5), 0.26, 3 * phase + 4.0);
                // The round root the tongues rise from.
                const double ry = (v - 0.14) / 0.16, rx = u / 0.62;
                const double root = Smooth(1.0, 0.6, std::sqrt(rx * rx + ry * ry));
                const double a =
                    std::clamp(std::max({main, left, right, root}) * Smooth(0.0, 0.05, v), 0.0, 1.0);
                const double heat = std::clamp(a * (1.2 - v * 1.1) + 0.25 * root, 0.0, 1.0);
                const double r = Mix(0.82, 1.0, Smooth(0.0, 0.3, heat));
                const double g = Mix(0.16, 0.95, Smooth(0.2, 0.95, heat));
                const double b = Mix(0.04, 0.6, Smooth(0.75, 1.0, heat));
                img.Set(ox + x, oy + y, r, g, b, a);
            }
    }
    return img;
}

Image Glow() {
    constexpr int kSize = 64;
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::pow(std::clamp(1 - r, 0.0, 1.0), 1.8);
            img.Set(x, y, 1, 1, 1, a);
        }
    return img;
}

// The warm light a fire throws on the ground: broad and even, soft at the edge.
Image Warmth() {
    constexpr int kSize = 64;
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            img.Set(x, y, 1, 1, 1, std::pow(Smooth(1.0, 0.0, r), 0.7));
        }
    return img;
}

Image Smoke() {
    constexpr int kSize = 64;
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double n = Fbm(dx * 2 + 4, dy * 2 + 4, 16, 23);
            const double a = Smooth(1.0, 0.35, r + (n - 0.5) * 0.6) * Mix(0.55, 1.0, n);
            const double shade = Mix(0.78, 1.0, Smooth(0.8, -0.6, dy + r * 0.3));  // lighter on top
            img.Set(x, y, shade, shade, shade, a);
        }
    return img;
}

Image Scorch() {
    constexpr int kSize = 128;
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double ang = std::atan2(dy, dx);
            // A ragged edge: the radius wobbles around the patch.
            const double edge = 0.8 + 0.05 * std::sin(ang * 3 + 0.7) + 0.05 * std::sin(ang * 5 + 2.1) +
                                0.03 * std::sin(ang * 9 + 4.0);
            const double n = Fbm(dx * 3 + 10, dy * 3 + 10, 32, 37);
            const double a = 0.78 * Smooth(edge, edge * 0.55, r + (n - 0.5) * 0.35);
            // Charcoal with grey ash flecks, a little warmer towards the rim.
            const double ash = Smooth(0.62, 0.8, Fbm(dx * 9 + 3, dy * 9 + 3, 64, 41, 2));
            const double base = Mix(0.06, 0.13, Smooth(0.2, 0.9, r));
            img.Set(x, y, base + ash * 0.22 + r * 0.04, base + ash * 0.2, base + ash * 0.18, a);
        }
    return img;
}

// Around the stream (u, 64 pixels) and along it (v, 128 pixels): a deep blue
// body with white streaks that run along the flow.
Image StreamFoam() {
    constexpr int kW = 64, kH = 128;
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double u = static_cast<double>(x) / kW, v = static_cast<double>(y) / kH;
            // Stretched along the flow: 8 cells around, 2 along, both periodic.
            const double streak = Fbm(u * 8, v * 2, 8, 53, 3);
            const double fleck = Fbm(u * 16, v * 16, 16, 59, 2);
            const double foam = Smooth(0.66, 0.84, streak * 0.8 + fleck * 0.35);
            const double r = Mix(0.07, 0.9, foam), g = Mix(0.36, 0.96, foam), b = Mix(0.92, 1.0, foam);
            img.Set(x, y, r, g, b, Mix(0.62, 0.95, foam));
        }
    return img;
}

Image Puddle() {
    constexpr int kSize = 64;
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double ang = std::atan2(dy, dx);
            const double edge = 0.9 + 0.06 * std::sin(ang * 5 + 1.1) + 0.03 * std::sin(ang * 11);
            const double inside = Smooth(edge, edge - 0.06, r);
            const double rim = std::exp(-std::pow((r - edge * 0.86) / 0.07, 2));
            const double a = inside * (0.35 + 0.4 * rim);
            img.Set(x, y, Mix(0.55, 0.9, rim), Mix(0.78, 0.96, rim), 1.0, a);
        }
    return img;
}

void WriteBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

bool Save(const std::filesystem::path& path, const Image& img) {
    std::vector<uint8_t> bytes;
    if (!stbi_write_png_to_func(WriteBytes, &bytes, img.w, img.h, 4, img.px.data(), img.w * 4)) return false;
    {
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::vector<uint8_t> have((std::istreambuf_iterator<char>(old)),
                                      std::istreambuf_iterator<char>());
            if (have == bytes) return true;
        }
    }
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_effect_textures <output folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_effect_textures: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // Fixed compression, so the bytes do not change from build to build.
    stbi_write_png_compression_level = 8;
    const struct {
        const char* name;
        Image (*paint)();
    } textures[] = {{"FlameSheet.png", FlameSheet}, {"Glow.png", Glow},     {"Warmth.png", Warmth},
                    {"Smoke.png", Smoke},           {"Scorch.png", Scorch}, {"StreamFoam.png", StreamFoam},
                    {"Puddle.png", Puddle}};
    for (const auto& t : textures)
        if (!Save(dir / t.name, t.paint())) {
            std::fprintf(stderr, "make_effect_textures: cannot write %s\n", (dir / t.name).c_str());
            return 1;
        }
    return 0;
}
