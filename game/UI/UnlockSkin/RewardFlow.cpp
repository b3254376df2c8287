/*
 * Listens for the level end and, after a win, works out which reward screen the level earns and
 * opens it after a delay. SceneID::Main serves as the answer for no reward.
 */
#include "UI/UnlockSkin/RewardFlow.h"

#include "Gameplay/Scripts/Gameplay.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Tween/Tweens.h"
#include "UI/Shop/ArenaItem.h"
#include "UI/Shop/OutfitItem.h"

using namespace orrin;

void RewardFlow::Describe(TypeBuilder<RewardFlow>& b) {
    b.Field("chapterLength", &RewardFlow::chapterLength);
    b.Field("openDelay", &RewardFlow::openDelay);
}

SceneID RewardFlow::ScreenFor(int32_t level, int32_t chapterLength) {
    if (chapterLength < 1 || level < 1 || level % chapterLength != 0) return SceneID::Main;
    OutfitItem* skins = OutfitItem::Instance();
    ArenaItem* arenas = ArenaItem::Instance();
    const bool skinsLeft = skins && !skins->IsFull();
    const bool arenasLeft = arenas && !arenas->IsFull();
    // Subtracting 1 keeps a chapter's last level inside its own chapter. With chapters of 5, level
    // 5 gives 4 / 5 = 0, a skin turn; level 10 gives 9 / 5 = 1, an arena turn; level 15 is a skin
    // turn again.
    const bool skinTurn = ((level - 1) / chapterLength) % 2 == 0;
    if (skinTurn)
        return skinsLeft ? SceneID::RewardSkin : (arenasLeft ? SceneID::RewardArena : SceneID::Main);
    return arenasLeft ? SceneID::RewardArena : (skinsLeft ? SceneID::RewardSkin : SceneID::Main);
}

void RewardFlow::OnEnable() {
    if (auto* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnLevelEnd, OnEvent(this, &RewardFlow::OnLevelEnd));
}

void RewardFlow::OnDisable() {
    if (auto* bus = EventManager::Existing())
        bus->RemoveEvent(GameEvent::OnLevelEnd, OnEvent(this, &RewardFlow::OnLevelEnd));
}

void RewardFlow::OnLevelEnd(GameEvent, Component*, const std::any&) {
    const Gameplay* gameplay = Gameplay::Instance;
    const Profile* profile = Profile::Instance();
    // The level end is posted before the level number moves on.
    if (!gameplay || !gameplay->IsWin || !profile) return;
    const SceneID screen = ScreenFor(profile->LevelNumber(), chapterLength);
    if (screen == SceneID::Main) return;
    // After the reload the level end queues, or the reload would unload it.
    Tweens::DelayedCall(openDelay, [screen] {
        if (SceneMaster* sm = SceneMaster::Instance()) sm->OpenScene(screen);
    });
}
