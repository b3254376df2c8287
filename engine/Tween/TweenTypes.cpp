#include "Tween/TweenTypes.h"

#include "Core/TypeRegistry.h"
#include "Tween/Ease.h"
#include "Tween/Tween.h"

namespace orrin {

void RegisterTweenTypes(TypeRegistry& registry) {
    registry.RegisterEnum<Ease>(
        "Ease", {{"Linear", int(Ease::Linear)},         {"InSine", int(Ease::InSine)},
                 {"OutSine", int(Ease::OutSine)},       {"InOutSine", int(Ease::InOutSine)},
                 {"InQuad", int(Ease::InQuad)},         {"OutQuad", int(Ease::OutQuad)},
                 {"InOutQuad", int(Ease::InOutQuad)},   {"InCubic", int(Ease::InCubic)},
                 {"OutCubic", int(Ease::OutCubic)},     {"InOutCubic", int(Ease::InOutCubic)},
                 {"InQuart", int(Ease::InQuart)},       {"OutQuart", int(Ease::OutQuart)},
                 {"InOutQuart", int(Ease::InOutQuart)}, {"InQuint", int(Ease::InQuint)},
                 {"OutQuint", int(Ease::OutQuint)},     {"InOutQuint", int(Ease::InOutQuint)},
                 {"InExpo", int(Ease::InExpo)},         {"OutExpo", int(Ease::OutExpo)},
                 {"InOutExpo", int(Ease::InOutExpo)},   {"InCirc", int(Ease::InCirc)},
                 {"OutCirc", int(Ease::OutCirc)},       {"InOutCirc", int(Ease::InOutCirc)},
                 {"InBack", int(Ease::InBack)},         {"OutBack", int(Ease::OutBack)},
                 {"InOutBack", int(Ease::InOutBack)},   {"InElastic", int(Ease::InElastic)},
                 {"OutElastic", int(Ease::OutElastic)}, {"InOutElastic", int(Ease::InOutElastic)},
                 {"InBounce", int(Ease::InBounce)},     {"OutBounce", int(Ease::OutBounce)},
                 {"InOutBounce", int(Ease::InOutBounce)}});
    registry.RegisterEnum<LoopType>("LoopType", {{"Restart", int(LoopType::Restart)}, {"Yoyo", int(LoopType::Yoyo)}});
}

}  // namespace orrin
