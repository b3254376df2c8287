#pragma once
#include <cstdint>
#include <string>

#include "Storage/JsonRecord.h"

// The player's saved record. The field order is the order of the stored text.
struct UserData {
    bool vip = false;
    bool firstOpen = true;  // until the game has quit once
    bool rateShowed = false;
    int32_t coins = 0;
    int32_t gem = 0;
    int32_t level = 1;  // the level to play next, from 1
    int32_t keyAmount = 0;
    std::string playerName = "Player";

    // The first field the game cannot use ("" when all are fine): a stored
    // record with one is mended field by field.
    std::string OutOfRange() const {
        if (coins < 0) return "coins";
        if (gem < 0) return "gem";
        if (level < 1) return "level";
        if (keyAmount < 0) return "keyAmount";
        return {};
    }

    static void JsonFields(orrin::JsonFieldList<UserData>& f) {
        f.Field("vip", &UserData::vip)
            .Field("firstOpen", &UserData::firstOpen)
            .Field("rateShowed", &UserData::rateShowed)
            .Field("coins", &UserData::coins)
            .Field("gem", &UserData::gem)
            .Field("level", &UserData::level)
            .Field("keyAmount", &UserData::keyAmount)
            .Field("playerName", &UserData::playerName);
    }
};
