/*
 * Decides once, at start, whether the hint shows: levelRequire 3 includes level 3, and without a
 * profile it stays hidden.
 */
#include "UI/GlobalCoin/TutorialUI.h"

#include "Core/Node.h"
#include "Manager/Profile.h"

void TutorialUI::OnStart() {
    Profile* p = Profile::Instance();
    GetNode()->SetActive(p && levelRequire >= p->LevelNumber());
}
