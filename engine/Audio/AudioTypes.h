/*
 * Declares the call that adds audio component types to a registry.
 */
#pragma once

namespace orrin {

class TypeRegistry;

void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace orrin
