/*
 * Tells the type registry the names of the character enumerations and of the rope, character and
 * root-motion components.
 */
#include "Kits/KitsTypes.h"

#include "Core/TypeRegistry.h"
#include "Kits/Character.h"
#include "Kits/NavAgentCharacter.h"
#include "Kits/RootMotionController.h"
#include "Kits/Rope.h"
#include "Kits/RopeCursor.h"

namespace orrin {

void RegisterKitsTypes(TypeRegistry& registry) {
    // Values are taken from the enumerators themselves, so reordering the enum needs no change
    // here; a new enumerator needs an entry of its own to have a name in the registry.
    registry.RegisterEnum<RotationMode>(
        "RotationMode", {{"None", int(RotationMode::None)},
                         {"OrientToMovement", int(RotationMode::OrientToMovement)},
                         {"OrientToCameraViewDirection", int(RotationMode::OrientToCameraViewDirection)},
                         {"Custom", int(RotationMode::Custom)}});
    registry.RegisterEnum<MovementMode>("MovementMode", {{"None", int(MovementMode::None)},
                                                         {"Walking", int(MovementMode::Walking)},
                                                         {"Falling", int(MovementMode::Falling)},
                                                         {"Custom", int(MovementMode::Custom)}});
    registry.Register<Rope>("Rope");
    registry.Register<RopeCursor>("RopeCursor");
    // The name is the same as the one Character::TypeName returns.
    registry.Register<Character>("Character");
    registry.Register<NavAgentCharacter>("NavAgentCharacter");
    registry.Register<RootMotionController>("RootMotionController");
}

}  // namespace orrin
