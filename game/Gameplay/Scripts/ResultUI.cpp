/*
 * Refills the panel from the static state of Player and Gameplay each time it is enabled, so those
 * values must be final before it is activated.
 */
#include "Gameplay/Scripts/ResultUI.h"

#include "Core/Node.h"
#include "Core/TextFormat.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Gameplay/Scripts/Player.h"

using namespace orrin;

void ResultUI::OnEnable() {
    if (earnText) {
        FormatCompositeInto(scratch_, "+{0}$", Player::Earned);
        earnText->text = scratch_;
    }
    const bool win = Gameplay::Instance && Gameplay::Instance->IsWin;
    if (winObject) winObject->SetActive(win);
    // A win hides both loss reasons, even with the tank empty.
    if (outOfWaterObject) outOfWaterObject->SetActive(Player::OutOfWater && !win);
    if (giveUpObject) giveUpObject->SetActive(!Player::OutOfWater && !win);
}
