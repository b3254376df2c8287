#pragma once
#include <vector>

#include "Core/Math.h"
#include "Core/TypeRegistry.h"

namespace orrin {

struct ColorKey {
    float time = 0;  // 0..1 over a particle's life
    Color color;
};

// Colours over a particle's life, blended linearly between keys; holds the end
// keys outside them. No keys is plain white.
class ColorGradient {
public:
    ColorGradient() = default;
    explicit ColorGradient(std::vector<ColorKey> keys);

    Color Evaluate(float t) const;
    const std::vector<ColorKey>& Keys() const { return keys_; }
    bool operator==(const ColorGradient&) const = default;

private:
    std::vector<ColorKey> keys_;  // sorted by time
};

// Scene files: [[time, colour], ...] with any colour form ([r, g, b, a], "#RRGGBBAA").
template <>
struct FieldTraits<ColorGradient> {
    static bool Read(const Json& j, ColorGradient& g, FieldReadContext& ctx);
    static Json Write(const ColorGradient& g, FieldWriteContext& ctx);
};

}  // namespace orrin
