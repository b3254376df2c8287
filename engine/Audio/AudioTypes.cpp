/*
 * Enters AudioSource in the type registry under the name "AudioSource".
 */
#include "Audio/AudioTypes.h"

#include "Audio/AudioSource.h"
#include "Core/TypeRegistry.h"

namespace orrin {

void RegisterAudioTypes(TypeRegistry& registry) { registry.Register<AudioSource>("AudioSource"); }

}  // namespace orrin
