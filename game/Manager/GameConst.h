#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Storage/JsonRecord.h"

// Layer numbers the game's code needs, from the data asset "GameConst".
class GameConst {
public:
    int32_t characterLayer = 0;  // the player character's bodies
    int32_t UILayer = 0;         // 3D previews shown inside the UI

    // The asset, loaded on first use and cached; a fresh one (both layers 0)
    // when the resources have none.
    static GameConst& Data();

    static std::shared_ptr<GameConst> LoadResource(const std::string& path);
    static void JsonFields(orrin::JsonFieldList<GameConst>& f) {
        f.Field("characterLayer", &GameConst::characterLayer).Field("UILayer", &GameConst::UILayer);
    }
};
