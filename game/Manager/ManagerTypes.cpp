/*
 * Enters the manager components and the enumerations they use into the type registry, each under a
 * text name. Components are registered by type, enumerations as lists of name and number pairs.
 * The GameEvent and SceneActionType lists are written out by hand, while those for scenes, ad
 * actions and ad types are built by counting through the numbers and asking each enumeration's own
 * name function.
 */
#include "Manager/ManagerTypes.h"

#include "Core/TypeRegistry.h"
#include "Manager/Analytics.h"
#include "Manager/AntiDoubleClick.h"
#include "Manager/AssetManager.h"
#include "Manager/AutoScreenshot.h"
#include "Manager/BillboardObject.h"
#include "Manager/CollectAnimation.h"
#include "Manager/CoolPool.h"
#include "Manager/DontDestroy.h"
#include "Manager/EventManager.h"
#include "Manager/GAAdAction.h"
#include "Manager/GAAdType.h"
#include "Manager/GameConfig.h"
#include "Manager/GameDebug.h"
#include "Manager/GameEvent.h"
#include "Manager/GameManager.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/LoadingPanel.h"
#include "Manager/SceneManager/Scene.h"
#include "Manager/SceneManager/SceneActionType.h"
#include "Manager/SceneManager/SceneID.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Manager/ScreenShot.h"
#include "Manager/SimplePool.h"
#include "Manager/SoundManager.h"
#include "Manager/StateManager/StateManager.h"
#include "Manager/UserSettings.h"

void RegisterManagerTypes(orrin::TypeRegistry& registry) {
    registry.Register<EventManager>("EventManager");
    registry.Register<Profile>("Profile");
    registry.Register<UserSettings>("UserSettings");
    registry.Register<SceneMaster>("SceneMaster");
    registry.Register<LoadingPanel>("LoadingPanel");
    registry.Register<Scene>("Scene");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<CoolPool>("CoolPool");
    // A type nested in SimplePool, registered under its bare name without the outer class.
    registry.Register<SimplePool::PoolMember>("PoolMember");
    registry.Register<GameManager>("GameManager");
    registry.Register<GameConfig>("GameConfig");
    registry.Register<AssetManager>("AssetManager");
    registry.Register<DontDestroy>("DontDestroy");
    registry.Register<GameDebug>("GameDebug");
    registry.Register<StateManager>("StateManager");
    registry.Register<Analytics>("Analytics");
    registry.Register<AntiDoubleClick>("AntiDoubleClick");
    registry.Register<BillboardObject>("BillboardObject");
    registry.Register<CollectAnimation>("CollectAnimation");
    registry.Register<ScreenShot>("ScreenShot");
    registry.Register<AutoScreenshot>("AutoScreenshot");

    // These pairs repeat the enumeration in GameEvent.h, so a change there must be made here as
    // well.
    registry.RegisterEnum<GameEvent>("GameEvent", {{"OnCoinChange", 0},
                                                   {"OnGemChange", 1},
                                                   {"OnLevelChange", 2},
                                                   {"OnLevelWarmup", 3},
                                                   {"OnLevelStart", 4},
                                                   {"OnLevelEnd", 5},
                                                   {"OnPreviewCoin", 6},
                                                   {"OnInteractiveSkin", 7},
                                                   {"OnTriggerAchievement", 8},
                                                   {"OnMissionNotice", 9}});
    std::vector<std::pair<std::string, int>> scenes;
    // Counts from 0 up to and including Shop, so a scene numbered above Shop would not be
    // registered until this bound is moved.
    for (int id = 0; id <= static_cast<int>(SceneID::Shop); ++id)
        scenes.emplace_back(SceneIDName(static_cast<SceneID>(id)), id);
    registry.RegisterEnum<SceneID>("SceneID", std::move(scenes));
    registry.RegisterEnum<SceneActionType>("SceneActionType", {{"Open", 0}, {"Close", 1}, {"Reload", 2}});
    std::vector<std::pair<std::string, int>> actions, types;
    // The same scheme, with the last enumerator as the bound: v = 3 adds {"FailedShow", 3}, and
    // the loop ends after {"Loaded", 6}. It relies on the numbers having no gaps, since a gap
    // would add an entry with an empty name.
    for (int v = 0; v <= static_cast<int>(GAAdAction::Loaded); ++v)
        actions.emplace_back(GAAdActionName(static_cast<GAAdAction>(v)), v);
    // Banner is 6, so this adds seven pairs, from {"Undefined", 0} to {"Banner", 6}.
    for (int v = 0; v <= static_cast<int>(GAAdType::Banner); ++v)
        types.emplace_back(GAAdTypeName(static_cast<GAAdType>(v)), v);
    // Both lists are handed over by move and must not be used after this.
    registry.RegisterEnum<GAAdAction>("GAAdAction", std::move(actions));
    registry.RegisterEnum<GAAdType>("GAAdType", std::move(types));
}
