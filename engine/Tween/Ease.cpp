/*
 * Turns an easing choice and a linear time fraction into an eased fraction, with tweeny supplying
 * the curve formulas. A name from data goes through EaseFromName, which searches kEaseNames for
 * the matching Ease; that value then selects the curve in EaseValue. Nothing here keeps state
 * between calls, so the functions can be called in any order.
 */
#include "Tween/Ease.h"

// tweeny's headers use the fixed-width integers without including them.
#include <cstdint>
#include <tweeny/tweeny.h>

namespace orrin {

// The size is Linear plus ten families of three (1 + 10 * 3 = 31) and must match the extern
// declaration in the header. A new ease needs a row here, an enumerator and a case in EaseValue.
// Too few rows would still compile, leaving a null name for the lookup to compare against.
const EaseName kEaseNames[31] = {
    {"Linear", Ease::Linear},         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},   {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
};

// Matches the whole name, case included: "OutQuad" is found, "outquad" is not. On failure `out`
// keeps its earlier value, so a caller can preset a fallback.
bool EaseFromName(std::string_view name, Ease& out) {
    for (const EaseName& e : kEaseNames)
        if (name == e.name) {
            out = e.ease;
            return true;
        }
    return false;
}

float EaseValue(Ease ease, float t) {
    using E = tweeny::easing;
    // Pins the ends exactly and holds them outside the range, so a t of 1.2 gives 1. An
    // exponential curve by itself only comes near its end: 2^(10 * (t - 1)) is about 0.001 at t =
    // 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The float end points make tweeny compute in float; integer ones would give whole-number
    // results. At t = 0.5, InQuad gives 0.25 and OutQuad 0.75.
    switch (ease) {
        case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
        case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by a value that is no enumerator, such as a cast integer; it eases linearly.
    return t;
}

}  // namespace orrin
