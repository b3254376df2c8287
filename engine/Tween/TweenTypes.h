#pragma once

namespace orrin {

class TypeRegistry;

// Scene files may name eases and loop types (an Ease field on a component).
void RegisterTweenTypes(TypeRegistry& registry);

}  // namespace orrin
