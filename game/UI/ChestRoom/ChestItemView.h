#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

namespace orrin {
class Node;
class Text;
}  // namespace orrin

// One chest of the chest room. Its node's children, by index: 0 the
// best-prize marker, 1 the closed chest, 2 the coin prize (its child 0 the
// amount text), 3 the outfit prize (its child 0 the model), 4 and 5 the
// extras the room hides after an opening by ad.
class ChestItemView : public orrin::Behaviour {
public:
    // What a chest holds. Copied, never shared.
    struct ChestItemData {
        int32_t gem = 0;                      // coins, whatever the name says
        std::string itemId;                   // the outfit id of an outfit prize; empty for coins
        orrin::Ref<orrin::Node> itemPreview;  // the room's 3D preview of that outfit

        ChestItemData() = default;
        ChestItemData(int32_t gem, std::string itemId, orrin::Node* itemPreview)
            : gem(gem), itemId(std::move(itemId)), itemPreview(itemPreview) {}
    };

    ChestItemData data;

    orrin::Node* special() const;
    orrin::Node* chest() const;
    orrin::Node* gemGroup() const;
    orrin::Text* gem() const;
    orrin::Node* itemGroup() const;
    orrin::Node* model() const;

    void SetData(ChestItemData data, bool isSpecial);
    void Open();

    const char* TypeName() const override { return "ChestItemView"; }
    static void Describe(orrin::TypeBuilder<ChestItemView>&) {}

private:
    orrin::Node* Child(int index) const;
};
