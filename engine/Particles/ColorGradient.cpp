/*
 * Keeps colour keys in time order, blends between neighbouring keys, and converts them to and from
 * JSON. Reading builds the gradient through the sorting constructor, which Evaluate relies on.
 */
#include "Particles/ColorGradient.h"

#include <algorithm>

namespace orrin {

ColorGradient::ColorGradient(std::vector<ColorKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order and form a hard step: with red then
    // blue at 0.5, t = 0.5 gives red and anything later blends from blue.
    std::stable_sort(keys_.begin(), keys_.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
}

Color ColorGradient::Evaluate(float t) const {
    if (keys_.empty()) return Color{};
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    // Finds the first key not before t; keys at 0.2 and 0.6 with t = 0.3 blend by 0.1 / 0.4 =
    // 0.25.
    for (size_t i = 1; i < keys_.size(); ++i) {
        const ColorKey& b = keys_[i];
        if (t > b.time) continue;
        const ColorKey& a = keys_[i - 1];
        const float span = b.time - a.time;
        return Math::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
    }
    return keys_.back().color;
}

bool FieldTraits<ColorGradient>::Read(const Json& j, ColorGradient& g, FieldReadContext& ctx) {
    if (!j.is_array()) return detail::Fail(ctx, "expected a list of [time, colour] keys");
    // Collected aside so that a bad key leaves g unchanged.
    std::vector<ColorKey> keys;
    for (const Json& k : j) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number())
            return detail::Fail(ctx, "expected a list of [time, colour] keys");
        ColorKey key;
        if (std::string why; !JsonNumber::ReadReal(k[0], key.time, &why))
            return detail::Fail(ctx, "key time: " + why);
        if (!FieldTraits<Color>::Read(k[1], key.color, ctx)) return false;
        keys.push_back(key);
    }
    g = ColorGradient(std::move(keys));
    return true;
}

Json FieldTraits<ColorGradient>::Write(const ColorGradient& g, FieldWriteContext& ctx) {
    Json out = Json::array();
    for (const ColorKey& k : g.Keys()) out.push_back(Json::array({k.time, FieldTraits<Color>::Write(k.color, ctx)}));
    return out;
}

}  // namespace orrin
