/*
 * Declares the call that registers the particle types in a TypeRegistry.
 */
#pragma once

namespace orrin {

class TypeRegistry;

void RegisterParticlesTypes(TypeRegistry& registry);

}  // namespace orrin
