/*
 * Swaps the node's children for the equipped skin once, on creation, so a skin equipped later does
 * not change a model already built.
 */
#include "UI/Shop/OutfitWearer.h"

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/World.h"
#include "Scene/SceneFile.h"
#include "UI/Shop/OutfitItem.h"

using namespace orrin;

void OutfitWearer::OnCreate() {
    OutfitItem* items = OutfitItem::Instance();
    if (!items) return;
    const std::string id = items->Current();
    if (id.empty()) return;
    auto prefab = items->GetPrefab(id);
    // Checked before any child is destroyed, since afterwards there would be no model to fall back
    // on.
    if (!prefab) {
        Log::Warning("OutfitWearer: skin '" + id + "' has no template; the scene's model stays", this);
        return;
    }
    Node* node = GetNode();
    // Gone before the first frame is drawn: the scene's model and the skin
    // never show together.
    for (int i = 0; i < node->ChildCount(); ++i) Destroy(node->GetChild(i));
    if (Node* model = Instantiate(*prefab, node)) {
        model->SetLocalPosition(Vec3(0.0f));
        model->SetLocalRotation(Quat(1, 0, 0, 0));
        model->SetName(id);
        // Set only once the model stands, so Worn() is empty when no skin was put on.
        worn_ = id;
    }
}
