/*
 * Damages one stored preference at a time and checks that this value alone falls back to its
 * default. Each case fills prefs.db with good rows through plain SQL, overwrites one of them,
 * restarts the run and lets the feature that owns the key load it. A small reader function turns
 * what the game then sees into a short text for comparison. Finally the store is closed and the
 * file queried, to show that the other rows are unchanged.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Manager/Achievement/Achievement.h"
#include "Manager/Profile.h"
#include "UI/ChestRoom/Key/Key.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Upgrades/UpgradeButton.h"
#include "engine/Storage/StoreTestFiles.h"
#include "game/Manager/ManagerTest.h"

namespace orrin::test {
namespace {

// What a player has: every key below holds a good value before one of them is
// damaged.
const char* const kProfile =
    R"({"vip":false,"firstOpen":false,"rateShowed":false,"coins":723,"gem":0,"level":6,"keyAmount":2,"playerName":"Ann"})";
// Index 2 and progress 0.5 both differ from the default of 0, so a fallback of either can be told
// from a value that was kept.
const char* const kSkins =
    R"({"current":"Classic","owned":["Classic","Night"],"newUnlocks":[],"unlockIndex":2,"unlockProgress":0.5})";
const char* const kMissions = R"({"lastDay":12,"dailyMissions":[]})";

// One row of the prefs table. The value is written without SQL quotes, because the same text is
// compared with what the file holds at the end.
struct GoodKey {
    const char* key;
    int type;  // 0 integer, 2 string
    const char* value;
};
const GoodKey kGood[] = {
    {"user.dat", 2, kProfile},
    {"UPGRADE_KEY_PREFIX_PipeLength", 0, "3"},
    {"UPGRADE_KEY_PREFIX_WaterRange", 0, "4"},
    {"OutfitItem_SAVE_DATA", 2, kSkins},
    {"ACHIEVEMENT_SAVE_NAME", 2, kMissions},
    {"PLAYER_RANK_KEY", 0, "5000"},
    {"PLAYER_SCORE_KEY", 0, "40"},
    {"AgreedToPrivacy", 0, "1"},
    {"RANDOM_APPEAR_INDEX_KEY", 0, "2"},
};

// Puts four fields in one text, so a case with one bad field also proves that its neighbours kept
// their values.
std::string Profiled() {
    Profile* p = Profile::Instance();
    return "coins " + std::to_string(p->Coins()) + " level " + std::to_string(p->LevelNumber()) + " keys " +
           std::to_string(p->KeyAmount()) + " name " + p->PlayerName();
}
// Reads the water range only. The pipe length row is a bystander that must come through undamaged.
std::string Upgrade() { return std::to_string(UpgradeButton::GetLevel(UpgradeType::WaterRange)); }
std::string Skins() {
    OutfitItem& skins = *OutfitItem::Instance();
    skins.Define();  // loads the record before anything below looks at it
    return "index " + std::to_string(static_cast<int>(skins.UnlockIndex())) + " progress " +
           std::to_string(skins.UnlockProgress()) + " owned " + std::to_string(skins.data ? skins.data->owned.size() : 0);
}
std::string Missions() {
    Node* n = Node::Create("Achievement");
    auto* a = n->AddComponent<Achievement>();
    // The record is loaded by the time AddComponent returns. -1 stands for no record at all, which
    // keeps that apart from a default lastDay of 0.
    return "lastDay " + std::to_string(a->data ? a->data->lastDay : -1);
}
// The rank used as a fallback is not one fixed number, so 10000 to 10999 is folded into one text.
// The good row holds 5000, outside that range, and cannot pass for a fallback.
std::string Rank() {
    const int32_t r = Leaderboard::Rank();
    return r >= 10000 && r < 11000 ? "a newcomer's rank" : std::to_string(r);
}
std::string Score() { return std::to_string(Leaderboard::Score()); }
// Anything but 1 counts as not agreed, so a damaged consent value reads as a refusal.
std::string Consent() { return Prefs::GetInt("AgreedToPrivacy", 0) == 1 ? "agreed" : "not agreed"; }
// Adding the component settles the index and stores it, so the preference is read afterwards. A
// new draw may give 0 or 2, and both are accepted; -1 would mean that nothing usable was stored.
std::string ChestKey() {
    Node::Create("Key")->AddComponent<::Key>();
    const int32_t i = Prefs::GetInt(::Key::RANDOM_APPEAR_INDEX_KEY, -1);
    return i == 0 || i == 2 ? "drawn anew" : std::to_string(i);
}

// One kind of damage to one key. The type column is set apart from the literal, so a row can carry
// a type that its owner does not expect, such as the text '3' for an upgrade level.
struct BadValue {
    const char* name;
    const char* key;
    int type;           // the row's type column: 0 integer, 1 float, 2 string
    const char* value;  // an SQL literal
    // Called after the restart, so that the value passes through the same loading code as in the
    // game.
    std::string (*read)();
    const char* reads;  // what the game uses after the start
    const char* logs;   // part of the line that says so ("" when the value is simply the default)
};

// gtest finds this by argument lookup and prints the case name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }

class StoredValueTable : public ManagerTest, public ::testing::WithParamInterface<BadValue> {};

// One key damaged at a time, as a broken save, a hand edit or an older build
// leaves it: that key reads as its default (a profile field as its own),
// with a line, and every other key is as the player left it.
TEST_P(StoredValueTable, OneBadKeyFallsBackAloneWithALine) {
    const BadValue& c = GetParam();
    const std::string path = DataFile("prefs.db");
    // Opening once creates the file with its prefs table, which the inserts below rely on. It is
    // closed again so that the rows are written while the store does not have the file open.
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::Close();
    for (const GoodKey& g : kGood) {
        // Text needs SQL quotes and integers do not. None of the good values contains a single
        // quote, so no escaping is needed.
        const std::string value = g.type == 2 ? "'" + std::string(g.value) + "'" : g.value;
        ASSERT_TRUE(ExecFile(path, "INSERT OR REPLACE INTO prefs VALUES('" + std::string(g.key) + "', " +
                                       std::to_string(g.type) + ", " + value + ")"));
    }
    // Replaces the good row written just before, since each damaged key is also in kGood.
    ASSERT_TRUE(ExecFile(path, "INSERT OR REPLACE INTO prefs VALUES('" + std::string(c.key) + "', " +
                                   std::to_string(c.type) + ", " + c.value + ")"));
    Restart();
    // Cleared after the restart, so the expected line has to come from the read below and not from
    // starting up.
    log.Clear();

    EXPECT_EQ(c.read(), c.reads);
    // An empty text means that the default is used without a required message, as for an upgrade
    // level of 0. Such a case does not check that the log stays silent.
    if (*c.logs) {
        EXPECT_TRUE(log.ContainsSubstring(c.logs)) << "no line with \"" << c.logs << "\"";
    }
    // Gives the game a frame to write back what it changed and then closes the store, so the
    // queries below see the final contents.
    Frame();
    Prefs::Close();
    for (const GoodKey& g : kGood) {
        // The damaged key is left out because its owner may have replaced the bad value by now, as
        // the chest key does when it draws a new index.
        if (std::string(g.key) == c.key) continue;
        EXPECT_EQ(QueryFile(path, "SELECT value FROM prefs WHERE key = '" + std::string(g.key) + "'"), g.value)
            << g.key << " did not survive";
    }
}

// Joins string literals into one SQL text with its quotes. `field` brings the members from coins
// to keyAmount without outer commas, and the fixed name "Ann" shows whether the rest of the record
// survived: a lost record would read "Player".
#define PROFILE_WITH(field) \
    "'{\"vip\":false,\"firstOpen\":false,\"rateShowed\":false," field ",\"playerName\":\"Ann\"}'"

// The rows cover wrong type, negative, zero, too large, not finite and cut off. 2147483647 still
// fits 32 bits, so the owner's own range check has to refuse it, while 99999999999 does not fit
// and fails earlier, when it is read as an integer. 1e999 overflows to infinity in SQLite. One bad
// field inside a JSON record resets that field alone: coins of -5 give 0 and leave level 6. A
// truncated record cannot be parsed, so the whole of it falls back.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredValueTable,
    ::testing::Values(
        BadValue{"ProfileCoinsWrongType", "user.dat", 2, PROFILE_WITH(R"("coins":"many","gem":0,"level":6,"keyAmount":2)"),
                 Profiled, "coins 0 level 6 keys 2 name Ann", "coins set to defaults"},
        BadValue{"ProfileCoinsNegative", "user.dat", 2, PROFILE_WITH(R"("coins":-5,"gem":0,"level":6,"keyAmount":2)"),
                 Profiled, "coins 0 level 6 keys 2 name Ann", "coins set to defaults"},
        BadValue{"ProfileCoinsHuge", "user.dat", 2,
                 PROFILE_WITH(R"("coins":99999999999,"gem":0,"level":6,"keyAmount":2)"), Profiled,
                 "coins 0 level 6 keys 2 name Ann", "coins set to defaults"},
        BadValue{"ProfileLevelZero", "user.dat", 2, PROFILE_WITH(R"("coins":723,"gem":0,"level":0,"keyAmount":2)"),
                 Profiled, "coins 723 level 1 keys 2 name Ann", "level set to defaults"},
        BadValue{"ProfileKeysNegative", "user.dat", 2,
                 PROFILE_WITH(R"("coins":723,"gem":0,"level":6,"keyAmount":-1)"), Profiled,
                 "coins 723 level 6 keys 0 name Ann", "keyAmount set to defaults"},
        BadValue{"ProfileTruncated", "user.dat", 2, R"('{"vip":false,"firstOpen":false,"coins":723,"le')", Profiled,
                 "coins 0 level 1 keys 0 name Player", "no good copy of it, starting from the defaults"},
        BadValue{"ProfileNotText", "user.dat", 0, "5", Profiled, "coins 0 level 1 keys 0 name Player",
                 "user.dat: the stored record is damaged (empty)"},
        BadValue{"ProfileNonFinite", "user.dat", 1, "1e999", Profiled, "coins 0 level 1 keys 0 name Player",
                 "\"user.dat\" holds inf, not a finite float"},
        BadValue{"UpgradeWrongType", "UPGRADE_KEY_PREFIX_WaterRange", 2, "'3'", Upgrade, "0",
                 "\"UPGRADE_KEY_PREFIX_WaterRange\" holds a string, not an integer"},
        BadValue{"UpgradeNegative", "UPGRADE_KEY_PREFIX_WaterRange", 0, "-2", Upgrade, "0",
                 "UPGRADE_KEY_PREFIX_WaterRange: the stored level -2 is out of range"},
        BadValue{"UpgradeZero", "UPGRADE_KEY_PREFIX_WaterRange", 0, "0", Upgrade, "0", ""},
        BadValue{"UpgradeHuge", "UPGRADE_KEY_PREFIX_WaterRange", 0, "2147483647", Upgrade, "0",
                 "the stored level 2147483647 is out of range"},
        BadValue{"UpgradeBeyondAnInteger", "UPGRADE_KEY_PREFIX_WaterRange", 0, "99999999999", Upgrade, "0",
                 "holds 99999999999, out of range for an integer"},
        BadValue{"UpgradeNonFinite", "UPGRADE_KEY_PREFIX_WaterRange", 1, "1e999", Upgrade, "0",
                 "not a finite float"},
        BadValue{"SkinsIndexWrongType", "OutfitItem_SAVE_DATA", 2,
                 R"('{"current":"Classic","owned":["Classic","Night"],"unlockIndex":"two","unlockProgress":0.5}')",
                 Skins, "index 0 progress 0.500000 owned 2", "unlockIndex set to defaults"},
        BadValue{"SkinsIndexNegative", "OutfitItem_SAVE_DATA", 2,
                 R"('{"current":"Classic","owned":["Classic","Night"],"unlockIndex":-1,"unlockProgress":0.5}')",
                 Skins, "index 0 progress 0.500000 owned 2", "unlockIndex set to defaults"},
        BadValue{"SkinsIndexHuge", "OutfitItem_SAVE_DATA", 2,
                 R"('{"current":"Classic","owned":["Classic","Night"],"unlockIndex":99999999999,"unlockProgress":0.5}')",
                 Skins, "index 0 progress 0.500000 owned 2", "unlockIndex set to defaults"},
        BadValue{"SkinsIndexAtTheMaximum", "OutfitItem_SAVE_DATA", 2,
                 R"('{"current":"Classic","owned":["Classic","Night"],"unlockIndex":2147483647,"unlockProgress":0.5}')",
                 Skins, "index 0 progress 0.500000 owned 2", "unlockIndex set to defaults"},
        BadValue{"SkinsProgressNegative", "OutfitItem_SAVE_DATA", 2,
                 R"('{"current":"Classic","owned":["Classic","Night"],"unlockIndex":2,"unlockProgress":-1}')",
                 Skins, "index 2 progress 0.000000 owned 2", "unlockProgress set to defaults"},
        BadValue{"SkinsTruncated", "OutfitItem_SAVE_DATA", 2, R"('{"current":"Classic","owned":["Clas')", Skins,
                 "index 0 progress 0.000000 owned 0", "OutfitItem_SAVE_DATA: the stored record is damaged"},
        BadValue{"MissionsDayWrongType", "ACHIEVEMENT_SAVE_NAME", 2, R"('{"lastDay":"x","dailyMissions":[]}')",
                 Missions, "lastDay 0", "lastDay set to defaults"},
        BadValue{"MissionsDayNegative", "ACHIEVEMENT_SAVE_NAME", 2, R"('{"lastDay":-1,"dailyMissions":[]}')",
                 Missions, "lastDay 0", "lastDay set to defaults"},
        BadValue{"MissionsDayHuge", "ACHIEVEMENT_SAVE_NAME", 2, R"('{"lastDay":99999999999,"dailyMissions":[]}')",
                 Missions, "lastDay 0", "lastDay set to defaults"},
        BadValue{"MissionsNegativeProgress", "ACHIEVEMENT_SAVE_NAME", 2,
                 R"('{"lastDay":12,"dailyMissions":[{"require":5,"current":-3}]}')", Missions, "lastDay 12",
                 "dailyMissions set to defaults"},
        BadValue{"MissionsTruncated", "ACHIEVEMENT_SAVE_NAME", 2, R"('{"lastDay":12,"dail')", Missions, "lastDay 0",
                 "ACHIEVEMENT_SAVE_NAME: the stored record is damaged"},
        BadValue{"RankWrongType", "PLAYER_RANK_KEY", 2, "'first'", Rank, "a newcomer's rank",
                 "\"PLAYER_RANK_KEY\" holds a string, not an integer"},
        BadValue{"RankNegative", "PLAYER_RANK_KEY", 0, "-5", Rank, "a newcomer's rank",
                 "PLAYER_RANK_KEY: the stored rank -5 is out of range"},
        BadValue{"RankZero", "PLAYER_RANK_KEY", 0, "0", Rank, "a newcomer's rank", "the stored rank 0 is out of range"},
        BadValue{"RankHuge", "PLAYER_RANK_KEY", 0, "2147483647", Rank, "a newcomer's rank",
                 "the stored rank 2147483647 is out of range"},
        BadValue{"RankNonFinite", "PLAYER_RANK_KEY", 1, "1e999", Rank, "a newcomer's rank", "not a finite float"},
        BadValue{"ScoreNegative", "PLAYER_SCORE_KEY", 0, "-1", Score, "0",
                 "PLAYER_SCORE_KEY: the stored score -1 is out of range"},
        BadValue{"ScoreHuge", "PLAYER_SCORE_KEY", 0, "2147483647", Score, "0", "the stored score 2147483647"},
        BadValue{"ScoreWrongType", "PLAYER_SCORE_KEY", 2, "'40'", Score, "0", "holds a string, not an integer"},
        BadValue{"ConsentWrongType", "AgreedToPrivacy", 2, "'1'", Consent, "not agreed",
                 "\"AgreedToPrivacy\" holds a string, not an integer"},
        BadValue{"ConsentNonFinite", "AgreedToPrivacy", 1, "1e999", Consent, "not agreed", "not a finite float"},
        BadValue{"ChestKeyWrongType", "RANDOM_APPEAR_INDEX_KEY", 2, "'two'", ChestKey, "drawn anew",
                 "\"RANDOM_APPEAR_INDEX_KEY\" holds a string, not an integer"},
        BadValue{"ChestKeyNegative", "RANDOM_APPEAR_INDEX_KEY", 0, "-7", ChestKey, "drawn anew", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin::test
