/*
 * Switches a chest between closed and opened by toggling child nodes found by index. SetData
 * stores the prize and resets the view to closed; Open then reveals the group that fits the stored
 * prize, so SetData has to come first.
 */
#include "UI/ChestRoom/ChestItemView.h"

#include "Core/Node.h"
#include "UI/Text.h"

using namespace orrin;

Node* ChestItemView::Child(int index) const {
    return GetNode()->GetChild(index);
}
Node* ChestItemView::special() const {
    return Child(0);
}
Node* ChestItemView::chest() const {
    return Child(1);
}
Node* ChestItemView::gemGroup() const {
    return Child(2);
}
Node* ChestItemView::itemGroup() const {
    return Child(3);
}

Text* ChestItemView::gem() const {
    Node* group = gemGroup();
    // Each lookup may come back null, and the accessor then returns null instead of failing.
    Node* label = group ? group->GetChild(0) : nullptr;
    return label ? label->GetComponent<Text>() : nullptr;
}

Node* ChestItemView::model() const {
    Node* group = itemGroup();
    return group ? group->GetChild(0) : nullptr;
}

void ChestItemView::SetData(ChestItemData d, bool isSpecial) {
    data = std::move(d);
    if (Node* n = special()) n->SetActive(isSpecial);
    // Resets all the groups, so a view that was opened before can be reused for a new prize.
    if (Node* n = chest()) n->SetActive(true);
    if (Node* n = gemGroup()) n->SetActive(false);
    if (Node* n = itemGroup()) n->SetActive(false);
    if (!data.itemPreview)
        if (Text* t = gem()) t->text = std::to_string(data.gem);
}

void ChestItemView::Open() {
    if (Node* n = chest()) n->SetActive(false);
    // The preview alone decides the kind of prize: gem 50 without a preview shows the coin group,
    // while a live preview shows the outfit group whatever gem holds.
    const bool outfit = static_cast<bool>(data.itemPreview);
    if (Node* n = gemGroup()) n->SetActive(!outfit);
    if (Node* n = itemGroup()) n->SetActive(outfit);
}
