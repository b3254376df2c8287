/*
 * Keeps two arena names in the preference store and picks the arena to play from them and from the
 * owned list. A name in the newest slot wins each pick until Play clears it, so a caller picks
 * first and then calls Play with the result. Both strings go straight to Prefs, outside the record
 * that the base class saves.
 */
#include "UI/Shop/ArenaItem.h"

#include "Core/Random.h"
#include "Storage/Prefs.h"

using namespace orrin;

const char* ArenaItem::KeyName(ArenaSaveKey key) {
    switch (key) {
        case ArenaSaveKey::LastArenaKey:
            return "LastArenaKey";
        case ArenaSaveKey::NewestArenaKey:
            return "NewestArenaKey";
    }
    return "";
}

std::string ArenaItem::LastArena() {
    return Prefs::GetString(KeyName(ArenaSaveKey::LastArenaKey), "");
}

std::string ArenaItem::NewestItem() {
    return Prefs::GetString(KeyName(ArenaSaveKey::NewestArenaKey), "");
}

void ArenaItem::SetNewestItem(const std::string& value) {
    Prefs::SetString(KeyName(ArenaSaveKey::NewestArenaKey), value);
}

void ArenaItem::OnNewItem(const std::string& itemName) {
    SetNewestItem(itemName);
}

std::string ArenaItem::RandomOwnedItem(const std::string& notInclude) {
    EnsureInit();
    std::string newest = NewestItem();
    if (!newest.empty()) return newest;
    if (data && define && !define->list.empty()) {
        // The candidates point into data->owned, so they are rebuilt on each call and used before
        // that vector can change. If the excluded arena is the only one owned, none are left and
        // the default item is returned, even if it is that same arena.
        owned_.clear();
        for (const std::string& id : data->owned)
            if (id != notInclude) owned_.push_back(&id);
        if (!owned_.empty())
            return *owned_[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(owned_.size())))];
    }
    return DefaultItem();
}

void ArenaItem::Play(const std::string& arenaName) {
    Prefs::SetString(KeyName(ArenaSaveKey::LastArenaKey), arenaName);
    // Empties the newest slot whichever arena was played, so the next pick is random again.
    SetNewestItem("");
}

std::shared_ptr<NodeTemplate> ArenaItem::GetLevelPrefab(const std::string& levelName) {
    EnsureInit();
    if (!define) return nullptr;
    return Resources::Load<NodeTemplate>(define->prefabFolder + "/" + levelName);
}
