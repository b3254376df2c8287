/*
 * Makes textures from bitmaps, encoded bytes and resource files, and builds three shared pictures
 * on first use. LoadResource finds and reads a file, then hands its bytes to Decode, which falls
 * back to the placeholder when they do not decode. Replacing the pixels raises the version, so a
 * stale copy can be told apart.
 */
#include "Render/Texture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "Core/Log.h"
#include "Scene/Resources.h"

namespace orrin {

// The sizes are read before the bitmap is moved from because width_ and height_ are declared ahead
// of pixels_.
Texture::Texture(std::string name, Bitmap pixels)
    : width_(pixels.width), height_(pixels.height), name_(std::move(name)), pixels_(std::move(pixels)) {}

Texture::Texture(std::string name, int width, int height)
    : width_(width), height_(height), name_(std::move(name)) {}

Texture::~Texture() = default;

void Texture::SetPixels(Bitmap pixels) {
    pixels_ = std::move(pixels);
    width_ = pixels_.width;
    height_ = pixels_.height;
    ++version_;
}

std::shared_ptr<Texture> Texture::LoadResource(const std::string& path) {
    auto full = Resources::Find(path, {"", ".png", ".jpg", ".jpeg", ".tga", ".bmp"});
    if (!full) return nullptr;
    std::ifstream in(*full, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tex = Decode(bytes, path);
    // The placeholder is one shared object, so a path written here would show on every failed
    // texture.
    if (!tex->IsPlaceholder()) tex->path_ = path;
    return tex;
}

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, const std::string& name) {
    std::string why;
    auto image = Bitmap::Decode(bytes, &why);
    if (!image) {
        Log::Error("Texture '" + name + "' does not decode (" + why + "); drawing the placeholder");
        return Placeholder();
    }
    return std::make_shared<Texture>(name, std::move(*image));
}

std::shared_ptr<Texture> Texture::Placeholder() {
    static std::shared_ptr<Texture> tex = [] {
        Bitmap img(64, 64);
        // Checks of 8 pixels: (0, 0) gives 0 and is magenta, (8, 0) gives 1 and is black.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                img.SetPixel(x, y, ((x / 8 + y / 8) % 2) ? Color{0, 0, 0, 1} : Color{1, 0, 1, 1});
        auto t = std::make_shared<Texture>("Placeholder", std::move(img));
        t->placeholder_ = true;
        t->filter = FilterMode::Point;
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> tex = [] {
        auto t = std::make_shared<Texture>("White", Bitmap(4, 4, Color{1, 1, 1, 1}));
        t->filter = FilterMode::Point;
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture> Texture::SoftDot() {
    static std::shared_ptr<Texture> tex = [] {
        const int n = 64;
        Bitmap img(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // Zero from the unit circle outwards, so the corners are clear. Halfway out, a =
                // 0.5 and the smoothstep below gives 0.25 * 2 = 0.5.
                float a = Math::Clamp01(1.0f - d);
                img.SetPixel(x, y, Color{1, 1, 1, a * a * (3.0f - 2.0f * a)});
            }
        auto t = std::make_shared<Texture>("SoftDot", std::move(img));
        t->wrap = WrapMode::Clamp;
        t->filter = FilterMode::Bilinear;
        return t;
    }();
    return tex;
}

}  // namespace orrin
