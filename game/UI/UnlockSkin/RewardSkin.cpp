/*
 * Shows the model of the skin in progress and at once starts progress on another. The offered id
 * stays in skinInProgress for the claim, so it has to be read before CreateNewProgress runs.
 */
#include "UI/UnlockSkin/RewardSkin.h"

#include "Core/Log.h"
#include "Manager/SceneManager/SceneMaster.h"
#include "Scene/SceneFile.h"
#include "UI/Shop/OutfitItem.h"

using namespace orrin;

void RewardSkin::Describe(TypeBuilder<RewardSkin>& b) {
    b.Field("skinWraper", &RewardSkin::skinWraper);
    b.Method("OnClaimClick", &RewardSkin::OnClaimClick);
    b.Method("OnSkipClick", &RewardSkin::OnSkipClick);
}

void RewardSkin::OnEnable() {
    OutfitItem* items = OutfitItem::Instance();
    if (!items) return;
    skinInProgress = items->GetItemInProgress();
    if (skinInProgress.empty()) {
        Log::Info("RewardSkin: every skin is owned; there is nothing to offer", this);
    } else if (auto prefab = items->GetPrefab(skinInProgress)) {
        Instantiate(*prefab, skinWraper.Get());
    } else {
        // Only the picture is missing here: skinInProgress is set, so a claim still unlocks the
        // skin.
        Log::Warning("RewardSkin: skin '" + skinInProgress + "' has no template to show", this);
    }
    items->CreateNewProgress();
}

void RewardSkin::OnClaimClick() {
    // With every skin owned the claim only closes the screen.
    if (!skinInProgress.empty())
        if (OutfitItem* items = OutfitItem::Instance()) items->Unlock(skinInProgress, true);
    Close();
}

void RewardSkin::OnSkipClick() {
    Close();
}

void RewardSkin::Close() {
    if (SceneMaster* sm = SceneMaster::Instance()) sm->CloseScene(SceneID::RewardSkin);
}
