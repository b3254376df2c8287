/*
 * Declares the call that enters animation types in a registry.
 */
#pragma once

namespace orrin {

class TypeRegistry;

void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace orrin
