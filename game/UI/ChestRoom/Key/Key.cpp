/*
 * Handles one key's pick-up: creation resets Holding and shows the model, and contact with the
 * character layer sets Holding, swaps model for effect and notifies the HUD and sound.
 */
#include "UI/ChestRoom/Key/Key.h"

#include "Core/Node.h"
#include "Core/Random.h"
#include "Manager/GameConst.h"
#include "Manager/SFXConst.h"
#include "Manager/SoundManager.h"
#include "Physics/Collider.h"
#include "Storage/Prefs.h"
#include "UI/ChestRoom/Key/CollectKeyUI.h"

void Key::Describe(orrin::TypeBuilder<Key>& b) {
    b.Field("model", &Key::model);
    b.Field("fx", &Key::fx);
}

void Key::OnCreate() {
    Holding = false;
    if (orrin::Node* n = model.Get()) n->SetActive(true);
    if (orrin::Node* n = fx.Get()) n->SetActive(false);
    triggerCollider.Reset(GetNode()->GetComponentInChildren<orrin::Collider>(true));
    // A missing or negative stored index is drawn once and kept for later keys; a draw of 1 is
    // stored as 0.
    if (orrin::Prefs::GetInt(RANDOM_APPEAR_INDEX_KEY, -1) < 0) {
        int32_t index = orrin::Random::Range(0, RANDOM_APPEAR_RANGE);
        if (index == 1) index = 0;
        orrin::Prefs::SetInt(RANDOM_APPEAR_INDEX_KEY, index);
    }
}

void Key::OnTriggerEnter(orrin::Collider& other) {
    if (other.GetNode()->GetLayer() != GameConst::Data().characterLayer) return;
    Holding = true;
    // Switched off so that a second contact does not repeat the pick-up.
    if (orrin::Collider* c = triggerCollider.Get()) c->SetEnabled(false);
    if (orrin::Node* n = model.Get()) n->SetActive(false);
    if (orrin::Node* n = fx.Get()) n->SetActive(true);
    if (CollectKeyUI::Instance) CollectKeyUI::Instance->Collect();
    if (SoundManager* sfx = SoundManager::Instance()) sfx->PlaySFX(SFXConst::COLLECT_COIN(), 1);
}
