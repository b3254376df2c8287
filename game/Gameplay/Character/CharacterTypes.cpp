/*
 * Registers the character behaviours and the scene dressing, each class under a string name, in
 * the registry the caller passes in. The fever types are left to their own register function,
 * which gets the same registry.
 */
#include "Gameplay/Character/CharacterTypes.h"

#include "CasualWater/FloatingWater.h"
#include "Core/TypeRegistry.h"
#include "Creative/CustomCursor.h"
#include "Creative/DesktopCursor.h"
#include "Creative/EnableDepth.h"
#include "Environment/EnvironmentSettings.h"
#include "Gameplay/Character/Ambo.h"
#include "Gameplay/Character/CharacterBase.h"
#include "Gameplay/Character/ColleagueRoute.h"
#include "Gameplay/Character/CustomCharacter.h"
#include "Gameplay/Character/People.h"
#include "Gameplay/Character/StrafeCharacterAnimator.h"
#include "UI/Fever/FeverTypes.h"

void RegisterCharacterTypes(orrin::TypeRegistry& registry) {
    // For the six classes from here to People the string equals what TypeName() returns; renaming
    // one means changing both, as well as scene files that use the name.
    registry.Register<CharacterBase>("CharacterBase");
    registry.Register<CustomCharacter>("CustomCharacter");
    registry.Register<StrafeCharacterAnimator>("StrafeCharacterAnimator");
    registry.Register<ColleagueRoute>("ColleagueRoute");
    registry.Register<Ambo>("Ambo");
    registry.Register<People>("People");
    RegisterFeverTypes(registry);
    registry.Register<FloatingWater>("FloatingWater");
    registry.Register<EnvironmentSettings>("EnvironmentSettings");
    registry.Register<EnableDepth>("EnableDepth");
    registry.Register<CustomCursor>("CustomCursor");
    registry.Register<DesktopCursor>("DesktopCursor");
}
