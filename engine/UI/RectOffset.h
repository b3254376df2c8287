/*
 * Holds the padding of four sides and converts it to and from JSON; reading takes an array or an
 * object, writing gives the array.
 */
#pragma once
#include "Core/TypeRegistry.h"

namespace orrin {

// Padding inside a layout group, in UI units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

// [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}
template <>
struct FieldTraits<RectOffset> {
    static bool Read(const Json& j, RectOffset& v, FieldReadContext& ctx) {
        // The array form fills four floats starting at left, so the members must stay next to each
        // other in this order, which Write uses too.
        if (j.is_array()) return ReadFloats<4>(j, &v.left, ctx);
        if (!j.is_object()) return detail::Fail(ctx, "expected [left, right, top, bottom] or an object");
        float* slots[] = {&v.left, &v.right, &v.top, &v.bottom};
        const char* names[] = {"left", "right", "top", "bottom"};
        // A side that is not named keeps its value: {"top": 5} changes top alone. Reading stops at
        // the first bad number.
        for (int i = 0; i < 4; ++i)
            if (auto it = j.find(names[i]); it != j.end()) {
                if (!JsonNumber::ReadReal(*it, *slots[i]))
                    return detail::Fail(ctx, std::string("expected a finite number for ") + names[i]);
            }
        return true;
    }
    static Json Write(const RectOffset& v, FieldWriteContext&) {
        return Json::array({v.left, v.right, v.top, v.bottom});
    }
};

}  // namespace orrin
