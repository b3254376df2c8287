/*
 * Plays the HUD's key animation on request, reached through a static Instance that lasts from
 * creation to destruction.
 */
#include "UI/ChestRoom/Key/CollectKeyUI.h"

#include "Animation/Animator.h"
#include "Core/Node.h"

void CollectKeyUI::Describe(orrin::TypeBuilder<CollectKeyUI>& b) {
    b.Field("anim", &CollectKeyUI::anim);
    b.Method("Collect", &CollectKeyUI::Collect);
}

void CollectKeyUI::OnCreate() {
    Instance = this;
    animator.Reset(GetNode()->GetComponent<orrin::Animator>());
    if (orrin::Node* n = anim.Get()) n->SetActive(false);
}

void CollectKeyUI::OnDestroy() {
    // A newer instance may already have taken the slot; it must not be cleared.
    if (Instance == this) Instance = nullptr;
}

void CollectKeyUI::Collect() {
    orrin::Animator* a = animator.Get();
    if (!a) return;
    if (orrin::Node* n = anim.Get()) n->SetActive(true);
    a->SetTrigger("play");
}
