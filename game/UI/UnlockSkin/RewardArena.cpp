/*
 * Shows the arena in progress, queues it as the newest one and at once starts progress on another.
 * The offered id is kept in arenaInProgress, which a later claim unlocks; claim and skip both end
 * by closing the scene.
 */
#include "UI/UnlockSkin/RewardArena.h"

#include "Core/Log.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "UI/Image.h"
#include "UI/Shop/ArenaItem.h"

using namespace orrin;

void RewardArena::Describe(TypeBuilder<RewardArena>& b) {
    b.Field("preview", &RewardArena::preview);
    b.Method("OnClaimClick", &RewardArena::OnClaimClick);
    b.Method("OnSkipClick", &RewardArena::OnSkipClick);
}

void RewardArena::OnEnable() {
    ArenaItem* arenas = ArenaItem::Instance();
    if (!arenas) return;
    arenaInProgress = arenas->GetItemInProgress();
    if (arenaInProgress.empty()) {
        Log::Info("RewardArena: every arena is owned; there is nothing to offer", this);
        if (preview) preview->sprite = nullptr;
    } else if (preview) {
        preview->sprite = arenas->GetPreview(arenaInProgress);
    }
    // Revealed is enough to be played next. With nothing revealed, an arena
    // revealed earlier and not played yet keeps its turn.
    if (!arenaInProgress.empty()) arenas->SetNewestItem(arenaInProgress);
    // Must follow GetItemInProgress, or the screen would offer the next arena instead of the one
    // just earned. It also runs when there was nothing to offer.
    arenas->CreateNewProgress();
}

void RewardArena::OnClaimClick() {
    if (!arenaInProgress.empty())
        if (ArenaItem* arenas = ArenaItem::Instance()) arenas->Unlock(arenaInProgress, false);
    Close();
}

void RewardArena::OnSkipClick() {
    Close();
}

void RewardArena::Close() {
    if (SceneMaster* sm = SceneMaster::Instance()) sm->CloseScene(SceneID::RewardArena);
}
