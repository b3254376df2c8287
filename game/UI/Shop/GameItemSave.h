#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Storage/JsonRecord.h"

// What the player has of one item kind, kept in the store as JSON text and
// written whole on every change.
struct GameItemSave {
    std::string current;                  // the equipped id; empty: the kind's default item
    std::vector<std::string> owned;       // in the order obtained, no duplicates
    std::vector<std::string> newUnlocks;  // unlocked, not yet looked at (the new badge)
    int32_t unlockIndex = 0;              // picks the item in progress
    float unlockProgress = 0;

    // The first field the game cannot use ("" when all are fine): a stored
    // record with one is mended field by field.
    std::string OutOfRange() const {
        // One step per item unlocked through progress: far below this in any play.
        if (unlockIndex < 0 || unlockIndex > 1000000) return "unlockIndex";
        if (!std::isfinite(unlockProgress) || unlockProgress < 0) return "unlockProgress";
        return {};
    }

    static void JsonFields(orrin::JsonFieldList<GameItemSave>& f) {
        f.Field("current", &GameItemSave::current)
            .Field("owned", &GameItemSave::owned)
            .Field("newUnlocks", &GameItemSave::newUnlocks)
            .Field("unlockIndex", &GameItemSave::unlockIndex)
            .Field("unlockProgress", &GameItemSave::unlockProgress);
    }
};
