/*
 * Registers the ease and loop enums with the type registry as pairs of name and number; eases come
 * from kEaseNames, so only curves listed there are included.
 */
#include "Tween/TweenTypes.h"

#include "Core/TypeRegistry.h"
#include "Tween/Ease.h"
#include "Tween/Tween.h"

namespace orrin {

void RegisterTweenTypes(TypeRegistry& registry) {
    std::vector<std::pair<std::string, int>> eases;
    for (const EaseName& e : kEaseNames) eases.emplace_back(e.name, static_cast<int>(e.ease));
    registry.RegisterEnum<Ease>("Ease", std::move(eases));
    registry.RegisterEnum<LoopType>("LoopType", {{"Restart", int(LoopType::Restart)}, {"Yoyo", int(LoopType::Yoyo)}});
}

}  // namespace orrin
