/*
 * Shows one mission as a row and pays out its reward. Init stores a copy of the mission and
 * Refresh writes that copy into whichever widgets are bound, so later progress in the manager
 * shows only after another Init. A claim starts the payment, marks the mission claimed in the
 * manager and in the copy, then posts OnMissionNotice so that listeners such as MissionButton look
 * again.
 */
#include "Manager/Achievement/MissionItemView.h"

#include <string>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/TextFormat.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/CollectAnimation.h"
#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Scene/Resources.h"
#include "UI/Button.h"
#include "UI/Image.h"
#include "UI/Localization.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

using namespace orrin;

void MissionItemView::Describe(TypeBuilder<MissionItemView>& b) {
    b.Field("nameText", &MissionItemView::nameText);
    b.Field("descText", &MissionItemView::descText);
    b.Field("progressText", &MissionItemView::progressText);
    b.Field("iconImage", &MissionItemView::iconImage);
    b.Field("claimButton", &MissionItemView::claimButton);
    b.Field("collectAnimation", &MissionItemView::collectAnimation);
    b.Field("completedObject", &MissionItemView::completedObject);
    b.Method("OnClaimClick", &MissionItemView::OnClaimClick);
}

void MissionItemView::Init(const Mission& m) {
    mission = m;
    hasMission = true;
    Refresh();
}

void MissionItemView::Refresh() {
    const AchievementEntity& a = mission.achievement;
    if (Text* t = nameText.Get()) t->text = Localization::GetOr(a.NameKey(), a.name);
    // The drawn target fills the placeholder, in the localized text and in the fallback from the
    // definition alike.
    if (Text* t = descText.Get())
        t->text = FormatComposite(Localization::GetOr(a.DescriptionKey(), a.description), mission.require);
    if (Text* t = progressText.Get()) {
        const std::string current = std::to_string(mission.current),
                          require = std::to_string(mission.require);
        t->text = FormatComposite("{0}/{1}", {current, require});
    }
    if (Image* icon = iconImage.Get()) icon->sprite = Resources::Load<Sprite>(a.id);
    if (Button* b = claimButton.Get()) {
        // An unfinished mission shows a button that cannot be pressed, a completed one a live
        // button; once claimed, the button is hidden and completedObject takes over.
        b->interactable = mission.completed;
        b->GetNode()->SetActive(!mission.claimed);
    }
    if (Node* done = completedObject.Get()) done->SetActive(mission.claimed);
}

void MissionItemView::OnClaimClick() {
    // Captures nothing of the row and looks the profile up when it runs, so a late payment does
    // not depend on this row still existing.
    auto pay = [] {
        if (Profile* p = Profile::Instance()) p->SetGem(p->Gem() + REWARD_GEM);
    };
    CollectAnimation* fly = collectAnimation.Get();
    if (fly && fly->target) {
        fly->Collect(pay);
    } else {
        // Nothing would fly, so nothing would land: pay at once.
        Log::Warning("MissionItemView: no collect animation with a target; the gems are paid at once", this);
        pay();
    }
    // Refresh sets this again from the mission; with no mission or no manager the button stays
    // disabled.
    if (Button* b = claimButton.Get()) b->interactable = false;
    if (hasMission && Achievement::Instance) {
        const std::string id = mission.achievement.id;
        Achievement::Instance->Claim(id);
        // The row holds a copy; the manager has just claimed the same mission.
        mission.claimed = true;
        // Posted after Claim, because MissionButton asks the manager for HasNew while handling it.
        if (EventManager* bus = EventManager::Instance())
            bus->PostNotification(GameEvent::OnMissionNotice, this, id);
        Refresh();
    }
}
