/*
 * Fills the type registry by calling one register function per group and handing each the same
 * registry. A static flag lets only the first call in a process through. Some groups pass the
 * registry on to others, as the character group does for the fever types, so the list below does
 * not name every group. A new group needs its header included here and its call added to the list.
 */
#include "GameTypes.h"

#include "Animation/AnimationTypes.h"
#include "Audio/AudioTypes.h"
#include "Core/TypeRegistry.h"
#include "ExtrudeMeshAlongBezierTool/Scripts/ExtrudeTypes.h"
#include "Gameplay/Character/CharacterTypes.h"
#include "Gameplay/Scripts/GameplayTypes.h"
#include "Gameplay/WaterThrower/WaterTypes.h"
#include "Input/InputTypes.h"
#include "Kits/JoystickTypes.h"
#include "Kits/KitsTypes.h"
#include "Manager/ManagerTypes.h"
#include "Model/ModelTypes.h"
#include "Navigation/NavigationTypes.h"
#include "Particles/ParticlesTypes.h"
#include "Physics/PhysicsTypes.h"
#include "Render/RenderTypes.h"
#include "Script/StoreTypes.h"
#include "Tween/TweenTypes.h"
#include "UI/GlobalCoin/GlobalCoinTypes.h"
#include "UI/ProgressionTypes.h"
#include "UI/Settings/SettingsTypes.h"
#include "UI/SideFeatureTypes.h"
#include "UI/UITypes.h"

void RegisterAllTypes(orrin::TypeRegistry& registry) {
    // Registering twice (several engines in one test program) is harmless
    // but pointless.
    static bool done = false;
    // The flag belongs to the process, not to the registry: a later call returns here whatever
    // registry it is given.
    if (done) return;
    done = true;
    using namespace orrin;
    RegisterPhysicsTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterParticlesTypes(registry);
    RegisterAudioTypes(registry);
    RegisterTweenTypes(registry);
    RegisterInputTypes(registry);
    RegisterUITypes(registry);
    RegisterRenderTypes(registry);
    RegisterModelTypes(registry);
    RegisterKitsTypes(registry);
    RegisterJoystickTypes(registry);

    RegisterManagerTypes(registry);
    RegisterWaterTypes(registry);
    RegisterGlobalCoinTypes(registry);
    RegisterGameplayTypes(registry);
    RegisterCharacterTypes(registry);
    RegisterExtrudeTypes(registry);
    RegisterStoreTypes(registry);
    RegisterProgressionTypes(registry);
    RegisterSideFeatureTypes(registry);
    RegisterSettingsTypes(registry);
}
