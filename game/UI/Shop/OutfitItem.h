#pragma once
#include "Core/TypeRegistry.h"
#include "UI/Shop/GameItem.h"

// The player's skins: the shop, the skin reward screen and the chest room
// read and change them here. Definition asset "OutfitItem".
class OutfitItem : public GameItem<OutfitItem> {
public:
    const char* TypeName() const override { return "OutfitItem"; }
    static void Describe(orrin::TypeBuilder<OutfitItem>&) {}
};
