/*
 * Shows and hides a panel through its node's own active flag, skipping a node that is missing,
 * being destroyed or already in the wanted state.
 */
#include "Script/UI/BaseUI.h"

#include "Core/Node.h"

void BaseUI::OnShow(const std::any&) {
    orrin::Node* node = GetNode();
    if (!node || node->IsDestroying()) return;
    if (!node->ActiveSelf()) node->SetActive(true);
}

void BaseUI::OnHide() {
    orrin::Node* node = GetNode();
    if (!node || node->IsDestroying()) return;
    if (node->ActiveSelf()) node->SetActive(false);
}
