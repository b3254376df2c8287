#pragma once
#include <string_view>

namespace orrin {

// Easing curves for tweens. OutQuad is the default, as in the tweening
// libraries the game's screens were designed with.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The eased fraction of a fraction t in [0, 1]: 0 at 0 and 1 at 1; back and
// elastic curves leave [0, 1] in between.
float EaseValue(Ease ease, float t);

// Eases by name ("OutQuad", "InOutBack"), for data files.
struct EaseName {
    const char* name;
    Ease ease;
};
extern const EaseName kEaseNames[31];
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace orrin
