// The one place the stb image reader and writer are compiled.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "Render/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "Core/Log.h"

namespace orrin {
namespace {
// Rounds to the nearest step, so a byte read with GetPixel and written back with SetPixel is
// unchanged; 0.5 becomes 128.
uint8_t UnitToByte(float v) { return static_cast<uint8_t>(std::lround(Math::Clamp01(v) * 255.0f)); }
}  // namespace

// Negative sizes count as 0. The vector is sized before Fill, which only writes over the bytes
// already there.
Bitmap::Bitmap(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Fill(fill);
}

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    // The factors are widened before they are multiplied, so the offset into a very large picture
    // does not overflow an int.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Bitmap::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = UnitToByte(c.r);
    p[1] = UnitToByte(c.g);
    p[2] = UnitToByte(c.b);
    p[3] = UnitToByte(c.a);
}

void Bitmap::Fill(Color c) {
    const uint8_t px[4] = {UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b), UnitToByte(c.a)};
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::copy(px, px + 4, &rgba[i]);
}

bool Bitmap::SavePng(const std::string& path) const {
    // The members are public, so the buffer can be shorter than the size says; the writer would
    // then read past its end.
    if (IsEmpty() || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Could not write PNG '" + path + "': the image is empty");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Could not write PNG '" + path + "'");
        return false;
    }
    return true;
}

std::optional<Bitmap> Bitmap::Decode(std::span<const uint8_t> bytes, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // An empty input never reaches stb. The final 4 asks for RGBA whatever the file holds, so the
    // copy below can count on four bytes per pixel.
    stbi_uc* data = bytes.empty() ? nullptr
                                  : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                                          &channels, 4);
    if (!data) {
        if (error) *error = bytes.empty() ? "the file is empty" : stbi_failure_reason();
        return std::nullopt;
    }
    Bitmap img;
    img.width = w;
    img.height = h;
    // The pixels are copied into the vector because stb's own buffer has to go back through
    // stbi_image_free.
    img.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

std::optional<Bitmap> Bitmap::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open the file";
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, error);
}

}  // namespace orrin
