/*
 * Puts this folder's gameplay components into a type registry, each under a string name. One call
 * to the function below registers them all with the registry the caller passes in.
 */
#include "Gameplay/Scripts/GameplayTypes.h"

#include "Core/TypeRegistry.h"
#include "Gameplay/Scripts/AutoPlayer.h"
#include "Gameplay/Scripts/FollowCamera.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/HoseReach.h"
#include "Gameplay/Scripts/HoseRenderer.h"
#include "Gameplay/Scripts/Hydrant.h"
#include "Gameplay/Scripts/JoystickControl.h"
#include "Gameplay/Scripts/Level.h"
#include "Gameplay/Scripts/Player.h"
#include "Gameplay/Scripts/PlayerController.h"
#include "Gameplay/Scripts/ResultCard.h"
#include "Gameplay/Scripts/ResultUI.h"
#include "Gameplay/Scripts/StartOnTouch.h"
#include "Gameplay/Scripts/Tube.h"

// For the components whose headers declare TypeName() and Describe() beside this code, such as
// Gameplay and HoseReach, the string given here equals TypeName(); keep the two the same when
// renaming one.
void RegisterGameplayTypes(orrin::TypeRegistry& registry) {
    registry.Register<Gameplay>("Gameplay");
    registry.Register<Level>("Level");
    registry.Register<ResultUI>("ResultUI");
    registry.Register<Player>("Player");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<JoystickControl>("JoystickControl");
    registry.Register<Tube>("Tube");
    registry.Register<Hydrant>("Hydrant");
    registry.Register<FollowCamera>("FollowCamera");
    registry.Register<HoseRenderer>("HoseRenderer");
    registry.Register<HoseReach>("HoseReach");
    registry.Register<StartOnTouch>("StartOnTouch");
    registry.Register<AutoPlayer>("AutoPlayer");
    registry.Register<ResultCard>("ResultCard");
}
