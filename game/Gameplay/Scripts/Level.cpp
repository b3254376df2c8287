/*
 * Keeps one integer pref per target under the level, telling whether it still burns, and on
 * loading turns each target's volume to 1 or 0 to match. Loading has to run before saving, because
 * saving walks the list that loading fills.
 */
#include "Gameplay/Scripts/Level.h"

#include "Core/Node.h"
#include "Core/TextFormat.h"
#include "Storage/Prefs.h"

using namespace orrin;

std::string Level::FIRE_STATE_KEY() const { return "FIRE_STATE_KEY_" + GetNode()->GetName() + "_{0}"; }

std::string Level::KeyOf(kestrel::ITarget* target) const {
    const std::string name = target->go() ? target->go()->GetName() : std::string();
    return FormatComposite(FIRE_STATE_KEY(), {std::string_view(name)});
}

void Level::LoadLevelState() {
    targets = GetNode()->GetComponentsInChildren<kestrel::ITarget>(false);
    fireStates = {};
    fireStates.reserve(targets.size());
    order_.clear();
    bool allOut = true;
    for (kestrel::ITarget* t : targets) {
        // A target with no stored value reads 1 and so counts as burning.
        const int32_t v = Prefs::GetInt(KeyOf(t), 1);
        fireStates.emplace(t, v > 0);
        order_.push_back(t);
        allOut = allOut && v < 1;
    }
    if (allOut) return;  // a level that was fully put out starts fresh
    for (kestrel::ITarget* t : order_) t->ChangeVolume(fireStates[t] ? 1.0f : 0.0f);
}

void Level::SaveLevelState() {
    for (kestrel::ITarget* t : order_)
        if (fireStates.count(t)) Prefs::SetInt(KeyOf(t), t->EmptyFire() ? 0 : 1);
}
