/*
 * Decides on the first enable whether the rating panel shows, keeps the chosen star in result, and
 * stores the shown flag once the rate button is pressed. Until that press nothing is stored, so
 * the prompt can come back while the player is still at the same level.
 */
#include "UI/Rate/Rate.h"

#include "Core/Node.h"
#include "Manager/Profile.h"
#include "Manager/Utils.h"
#include "Storage/Prefs.h"
#include "UI/Localization.h"

void Rate::Describe(orrin::TypeBuilder<Rate>& b) {
    b.Field("starGroup", &Rate::starGroup);
    b.Field("levelRequire", &Rate::levelRequire);
    b.Field("content", &Rate::content);
    b.Field("result", &Rate::result);
    b.Method("OnStarClick", &Rate::OnStarClick);
    b.Method("OnRateClick", &Rate::OnRateClick);
}

void Rate::OnEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    const Profile* profile = Profile::Instance();
    // A missing key reads as -1 and counts as not yet shown. The level must match exactly, so a
    // player already past levelRequire is not asked.
    const bool due =
        profile && profile->LevelNumber() == levelRequire && orrin::Prefs::GetInt(RATE_SHOWED_KEY, -1) < 1;
    if (orrin::Node* panel = content.Get()) panel->SetActive(due);
}

void Rate::OnStarClick(int32_t index) {
    result = index;
    orrin::Node* stars = starGroup.Get();
    if (!stars) return;
    // Lights the chosen star and those before it: index 2 lights stars 0, 1 and 2 and puts out the
    // rest.
    for (int i = 0; i < stars->ChildCount(); ++i)
        if (orrin::Node* lit = stars->GetChild(i)->GetChild(0)) lit->SetActive(i <= index);
}

void Rate::OnRateClick() {
    GetNode()->SetActive(false);
    orrin::Prefs::SetInt(RATE_SHOWED_KEY, 1);
    // result counts from 0, so one to three stars bring the toast, as does pressing with no star
    // chosen; higher ratings bring nothing more.
    if (result <= 2) kestrel::Utils::Toast(orrin::Localization::Get("rate.thanks"));
}
