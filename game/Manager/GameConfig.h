/*
 * Holds two boolean switches, IngameAd off and FreeReviveInFirst on until changed, and describes
 * both to the type registry by name.
 */
#pragma once
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"

class GameConfig : public Singleton<GameConfig> {
public:
    bool IngameAd = false;
    bool FreeReviveInFirst = true;

    const char* TypeName() const override { return "GameConfig"; }
    static void Describe(orrin::TypeBuilder<GameConfig>& b) {
        b.Field("IngameAd", &GameConfig::IngameAd).Field("FreeReviveInFirst", &GameConfig::FreeReviveInFirst);
    }
};
