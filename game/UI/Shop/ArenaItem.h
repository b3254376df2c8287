#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/TypeRegistry.h"
#include "UI/Shop/GameItem.h"

// The arenas, a catalogue kind with two more stored strings: the arena played
// last and the newest one (revealed by the arena reward screen, not played
// yet), which is played first. Definition asset "ArenaItem".
class ArenaItem : public GameItem<ArenaItem> {
public:
    // The value names are the store keys.
    enum class ArenaSaveKey : int32_t {
        LastArenaKey = 0,
        NewestArenaKey = 1,
    };
    static const char* KeyName(ArenaSaveKey key);

    std::string LastArena();
    std::string NewestItem();
    void SetNewestItem(const std::string& value);
    void OnNewItem(const std::string& itemName);
    // The newest arena if there is one (owned or not, whatever notInclude
    // says), else a random owned arena other than notInclude, else the
    // default arena.
    std::string RandomOwnedItem(const std::string& notInclude);
    void Play(const std::string& arenaName);
    std::shared_ptr<orrin::NodeTemplate> GetLevelPrefab(const std::string& levelName);

    const char* TypeName() const override { return "ArenaItem"; }
    static void Describe(orrin::TypeBuilder<ArenaItem>&) {}

private:
    std::vector<const std::string*> owned_;  // RandomOwnedItem's candidates, reused
};
