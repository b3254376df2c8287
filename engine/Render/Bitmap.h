#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Core/Math.h"

namespace orrin {

// 8-bit RGBA pixels, top row first, as picture files hold them.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Bitmap() = default;
    Bitmap(int w, int h, Color fill = Color{0, 0, 0, 0});
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // (0, 0) is the top-left pixel; out-of-range reads give transparent black.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);

    // Writes a PNG, replacing any file of that name. Does not create folders:
    // when the folder is missing the write fails. False and one error line on failure.
    bool SavePng(const std::string& path) const;
    // Any format stb_image reads (PNG, JPEG, TGA, BMP, ...); nothing when it does not decode.
    static std::optional<Bitmap> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
    static std::optional<Bitmap> Load(const std::string& path, std::string* error = nullptr);
};

}  // namespace orrin
