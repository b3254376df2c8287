#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/GameEvent.h"
#include "UI/ChestRoom/ChestItemView.h"

namespace orrin {
class Button;
class Canvas;
class Image;
class Node;
class NodeTemplate;
class Text;
}  // namespace orrin

// The chest room: every visit starts with one key, each key opens a chest,
// and one opening of the second or third pays the best prize of the visit, a
// skin (shown in 3D) or a pile of coins. More openings come from the room's
// reward buttons. Closing goes back to a fresh level.
class ChestRoom : public orrin::Behaviour {
public:
    using ChestItemData = ChestItemView::ChestItemData;

    orrin::Ref<orrin::Node> chestWraper;
    orrin::Ref<orrin::Node> previewWraper;
    orrin::Ref<orrin::Node> gemsModel;
    orrin::Ref<orrin::Image> key;
    orrin::Ref<orrin::Button> getMoreKeyButton;
    orrin::Ref<orrin::Button> closeButton;
    orrin::Ref<orrin::Text> gemText;
    orrin::Ref<orrin::Node> guideText;
    orrin::Ref<orrin::Node> surprise;
    orrin::Ref<orrin::Node> itemPreview;
    std::string rewardSkin;
    ChestItemData bestPrize;
    std::vector<orrin::Ref<ChestItemView>> chests;
    int32_t openCount = 0;
    int32_t bestPrizeIndex = 2;

    void OpenChest(ChestItemView* chest);
    void OpenChestByRV(ChestItemView* chest);
    void OpenChestFromUI(ChestItemView* chest);
    // What the chests' buttons call: the chest by its place in `chests`.
    void OpenChestAt(int32_t index);
    void OpenChestByRVAt(int32_t index);
    void GetMoreKey();
    void Close();
    void RefreshButton();
    void ClaimData(const ChestItemData& data);
    void OnCoinChange(GameEvent Event_Type, orrin::Component* Sender, const std::any& Param);

    // The node under the outfit template that carries its animator (the
    // root included), or null.
    static const orrin::Json* FindAnimatorNode(const orrin::Json& node);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    const char* TypeName() const override { return "ChestRoom"; }
    static void Describe(orrin::TypeBuilder<ChestRoom>& b);

private:
    // The prize of the next opening; `special` tells whether it is the best one.
    ChestItemData DrawPrize(bool& special);
    void TintKey();
    void PrepareBestPrize();
    orrin::Node* MakePreview(const orrin::NodeTemplate& skin, const orrin::Json& animatorNode);
    ChestItemView* ChestAt(int32_t index);
    void CoverScreensBelow();
    // The screens under the room (the level's HUD) rest while it is open:
    // its middle band is left empty for the 3D stage and they would show there.
    std::vector<orrin::Ref<orrin::Canvas>> covered_;
};
