/*
 * Follows the player record from loading through changes to writing, using the preference store's
 * "user.dat" key. The first Instance() call loads the record; setters change it in memory and mark
 * it, and the next frame, a pause or a quit writes it out as JSON text. Tests therefore put their
 * text into the store before that first call, or use Restart() to load what an earlier run left
 * behind. Other tests cover mending damaged text from the copy made by SaveAndCopy, clearing all
 * data, and settings that are read straight from the store.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Manager/EventManager.h"
#include "Manager/Profile.h"
#include "Manager/UserSettings.h"
#include "ManagerTest.h"

namespace orrin::test {
namespace {

// The default record as text. It is compared as a whole string, so the order of the keys and the
// absence of spaces are part of the check.
constexpr const char* kFreshText =
    R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":0,"gem":0,"level":1,"keyAmount":0,"playerName":"Player"})";

class ProfileTest : public ManagerTest {
protected:
    // The fallback keeps a missing key apart from a stored empty text, which is one of the load
    // cases.
    std::string Stored() { return Prefs::GetString("user.dat", "<none>"); }
};

TEST_F(ProfileTest, AFreshInstallStartsFromDefaultsAndWritesNothingUntilAChange) {
    Profile* p = Profile::Instance();
    EXPECT_TRUE(p->Initialized);
    EXPECT_EQ(p->LevelNumber(), 1);
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Gem(), 0);
    EXPECT_EQ(p->PlayerName(), "Player");
    EXPECT_TRUE(p->FirstOpen());
    EXPECT_EQ(log.Count("Init game data!"), 1);
    Frames(3);
    EXPECT_FALSE(Prefs::HasKey("user.dat"));

    p->SetKeyAmount(0);  // any setter counts as a change
    Frame();
    EXPECT_EQ(Stored(), kFreshText);
}

TEST_F(ProfileTest, AFreshRecordIsStoredAsExactlyThisText) {
    Profile::Instance()->SaveData();
    EXPECT_EQ(Stored(), kFreshText);
}

TEST_F(ProfileTest, ThreeSettersInOneFrameGiveOneWriteWithAllThree) {
    Profile* p = Profile::Instance();
    // Gives the store a first record and leaves no save pending, so the single commit counted
    // below can come only from the three setters.
    p->SaveData();
    Frame();
    const std::string before = Stored();
    p->SetCoins(120);
    p->SetGem(7);
    p->SetLevelNumber(4);
    EXPECT_EQ(Stored(), before);  // setters only mark the save
    const int64_t commits = Prefs::CommitCount();
    Frame();
    EXPECT_EQ(Prefs::CommitCount(), commits + 1);
    EXPECT_EQ(
        Stored(),
        R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":120,"gem":7,"level":4,"keyAmount":0,"playerName":"Player"})");
    EXPECT_FALSE(p->needSave);
    Frames(2);
    EXPECT_EQ(Prefs::CommitCount(), commits + 1);  // nothing changed, nothing written
}

TEST_F(ProfileTest, SettingCoinsToTheSameValueStillPostsAndSaves) {
    struct Counter : Behaviour {
        int coins = 0, gems = 0;
        Component* sender = nullptr;
        void Coin(GameEvent, Component* s, const std::any&) {
            ++coins;
            sender = s;
        }
        void Gem(GameEvent, Component*, const std::any&) { ++gems; }
    };
    auto* c = MakeNode("counter")->AddComponent<Counter>();
    EventManager::Instance()->AddListener(GameEvent::OnCoinChange, OnEvent(c, &Counter::Coin));
    EventManager::Instance()->AddListener(GameEvent::OnGemChange, OnEvent(c, &Counter::Gem));
    Profile* p = Profile::Instance();
    // Coins are already 0, so the event follows from the call itself and not from a change of
    // value. Listeners can be called with nothing new to show.
    p->SetCoins(0);
    p->SetGem(p->Gem());
    p->SetLevelNumber(2);  // posts nothing
    EXPECT_EQ(c->coins, 1);
    EXPECT_EQ(c->gems, 1);
    EXPECT_EQ(c->sender, p);
    Frame();
    EXPECT_TRUE(Prefs::HasKey("user.dat"));
}

struct StoredCase {
    const char* label;
    const char* text;
    int coins;
    int keyAmount;
    const char* name;
    // Whether "Init game data!" is expected in the log. It is false throughout the table below:
    // that message belongs to a store without the key, and here a text is present each time, even
    // if it is empty or unreadable.
    bool warned;
};

class ProfileLoadTest : public ProfileTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(ProfileLoadTest, LoadsWhatTheStoredTextHolds) {
    const StoredCase& c = GetParam();
    // Has to come before the first Instance() call, because that call does the loading.
    Prefs::SetString("user.dat", c.text);
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), c.coins);
    EXPECT_EQ(p->KeyAmount(), c.keyAmount);
    EXPECT_EQ(p->PlayerName(), c.name);
    EXPECT_EQ(log.Contains("Init game data!"), c.warned);
    EXPECT_EQ(Stored(), c.text);  // left as it was until the next save
    p->SetCoins(p->Coins() + 1);
    Frame();
    // The comma after the number makes the match exact. For a stored 40 the search is for
    // "coins":41 and a comma, which 410 would not satisfy.
    EXPECT_NE(Stored().find(R"("coins":)" + std::to_string(c.coins + 1) + ","), std::string::npos)
        << Stored();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileLoadTest,
    ::testing::Values(
        StoredCase{
            "Full",
            R"({"vip":true,"firstOpen":false,"rateShowed":true,"coins":55,"gem":3,"level":9,"keyAmount":2,"playerName":"Ann"})",
            55, 2, "Ann", false},
        StoredCase{"LacksKeyAmount", R"({"coins":40,"level":3,"playerName":"Bo"})", 40, 0, "Bo", false},
        StoredCase{"UnknownKeysIgnored", R"({"coins":8,"hat":"red"})", 8, 0, "Player", false},
        StoredCase{"NotJson", "this is not a record", 0, 0, "Player", false},
        // Only the damaged field falls back; the rest of the record is the player's.
        StoredCase{"WrongTypes", R"({"coins":"many","keyAmount":4,"playerName":"Cy"})", 0, 4, "Cy", false},
        StoredCase{"Empty", "", 0, 0, "Player", false},
        StoredCase{"NotAnObject", "[1,2,3]", 0, 0, "Player", false}),
    [](const auto& info) { return std::string(info.param.label); });

// Level 6 and 723 coins at the end of the last level; since then the stored
// text was damaged. The start mends it from the store's copy and says so.
struct DamagedCase {
    const char* label;
    const char* text;  // the damaged record in the store
    // Expected after the mend. The copy holds 723 and 6, so a level of 7 can only have come from
    // the damaged text itself.
    int32_t coins, level;
    const char* logs;
};

class ProfileDamaged : public ProfileTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ProfileDamaged, IsMendedFromTheCopyOfTheLastLevelsEnd) {
    const DamagedCase& c = GetParam();
    Profile* p = Profile::Instance();
    p->SetLevelNumber(6);
    p->SetCoins(723);
    p->SaveAndCopy();
    Frame();
    // Reaches the main record but not the copy, so finding 723 after the mend proves that the
    // value came from the copy.
    p->SetCoins(800);  // after the copy
    Frame();
    Prefs::SetString("user.dat", c.text);
    Prefs::Save();
    Restart();
    // Drops the messages of the first run, so the count of one error below covers only the load
    // that mends the record.
    log.Clear();

    // The restart destroyed the old engine and the old profile with it, so the pointer has to be
    // fetched again.
    p = Profile::Instance();
    EXPECT_EQ(p->Coins(), c.coins);
    EXPECT_EQ(p->LevelNumber(), c.level);
    EXPECT_EQ(p->PlayerName(), "Player");
    // Only the first 20 characters of the text are compared. substr stops at the end of a shorter
    // text, as in the NotJson case.
    EXPECT_TRUE(log.ContainsSubstring("user.dat: the stored record is damaged (" + std::string(c.text).substr(0, 20)));
    EXPECT_TRUE(log.ContainsSubstring(c.logs)) << c.logs;
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The mended record replaces the damaged text at the next save.
    Frame();
    // Reading the stored text back into a record shows that it is whole again, which a search for
    // single values would not.
    UserData stored;
    ASSERT_TRUE(JsonRecord::Read(Stored(), stored)) << Stored();
    EXPECT_EQ(stored.coins, c.coins);
    EXPECT_EQ(stored.level, c.level);
}

// Two kinds of damage, two results. Text that does not parse leaves nothing to keep, so the copy
// is taken whole and the level is 6. Text that parses but has one bad field keeps its own level 7
// and borrows only the coins. 99999999999 counts as bad because a signed 32-bit number ends at
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileDamaged,
    ::testing::Values(
        DamagedCase{"Truncated", R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":800,"ge)", 723, 6,
                    "restored the copy of the last level's end"},
        DamagedCase{"CoinsOfTheWrongType", R"({"coins":"lots","level":7})", 723, 7,
                    "kept level; coins from the copy of the last level's end"},
        DamagedCase{"CoinsOutOfRange", R"({"coins":99999999999,"level":7})", 723, 7,
                    "kept level; coins from the copy of the last level's end"},
        DamagedCase{"NotJson", "\x01\x02 torn", 723, 6, "restored the copy of the last level's end"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfileTest, ADamagedRecordWithoutACopyKeepsTheFieldsThatRead) {
    Prefs::SetString("user.dat", R"({"coins":"lots","level":6,"keyAmount":3,"playerName":"Ann"})");
    Profile* p = Profile::Instance();
    // With no copy to borrow from, the unreadable field falls back to its default while the other
    // three keep their stored values.
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->LevelNumber(), 6);
    EXPECT_EQ(p->KeyAmount(), 3);
    EXPECT_EQ(p->PlayerName(), "Ann");
    EXPECT_TRUE(log.ContainsSubstring("kept level, keyAmount, playerName; coins set to defaults"));
}

TEST_F(ProfileTest, ReloadingABrokenTextKeepsTheRecordInMemory) {
    Profile* p = Profile::Instance();
    p->SetCoins(300);
    Prefs::SetString("user.dat", R"({"coins":"oops","gem":9})");
    // A reload takes all or nothing, unlike the first load. The gem value 9 reads well on its own
    // but is refused along with the broken coins, because the record in memory is the better one.
    p->Init();
    EXPECT_EQ(p->Coins(), 300);
    EXPECT_EQ(p->Gem(), 0);  // nothing of the broken text was taken
}

TEST_F(ProfileTest, FirstOpenIsClearedByAQuitButNotByAPause) {
    Profile::Instance()->SetCoins(5);
    engine->SetPaused(true);
    engine->SetPaused(false);
    Frame();
    Restart();  // killed while in the background: no orderly quit
    EXPECT_TRUE(Profile::Instance()->FirstOpen());
    EXPECT_EQ(Profile::Instance()->Coins(), 5);

    // The quit clears the flag and also writes it, since the new run reads it back from the store.
    // The kill above lost no coins because they were already written, but it left the flag
    // standing.
    QuitAndRestart();
    EXPECT_FALSE(Profile::Instance()->FirstOpen());
    EXPECT_EQ(Profile::Instance()->Coins(), 5);
}

TEST_F(ProfileTest, PauseSavesAChangeMadeThatSameFrame) {
    struct Spender : Behaviour {
        void OnUpdate() override {
            if (Time::frameCount == 2) Profile::Instance()->SetCoins(77);
        }
    };
    Profile::Instance();  // updates before the spender, so the change waits for the next frame
    MakeNode("spender")->AddComponent<Spender>();
    Frames(2);
    // Shows that the change is still unwritten at this point, so the text found after the pause
    // must come from the pause itself.
    ASSERT_FALSE(Prefs::HasKey("user.dat"));
    engine->SetPaused(true);
    EXPECT_NE(Stored().find(R"("coins":77)"), std::string::npos);
}

TEST_F(ProfileTest, TheProfileStillServesOtherQuitHooks) {
    struct LastWords : Behaviour {
        bool sawProfile = false;
        void OnQuit() override { sawProfile = Profile::Instance() != nullptr; }
    };
    Profile::Instance();
    auto* w = MakeNode("w")->AddComponent<LastWords>();
    bool saw = false;
    // Copies the answer out while the quit hooks run. The result goes to a local variable of the
    // test, so nothing has to be read from a node after RunQuit returns.
    struct Reporter : Behaviour {
        LastWords* w;
        bool* out;
        void OnQuit() override { *out = w->sawProfile; }
    };
    auto* r = MakeNode("r")->AddComponent<Reporter>();
    r->w = w;
    r->out = &saw;
    engine->RunQuit();
    EXPECT_TRUE(saw);
}

TEST_F(ProfileTest, ClearUserDataDeletesTheOldSaveFileAndEveryKey) {
    { std::ofstream(DataFile("user.dat")) << "old"; }
    // A key the profile does not own, to show that the whole store is emptied and not just the
    // record.
    Prefs::SetInt("UPGRADE_KEY_PREFIX_PipeLength", 3);
    Profile* p = Profile::Instance();
    p->SetCoins(12);
    Frame();
    Profile::ClearUserData();
    EXPECT_FALSE(std::filesystem::exists(DataFile("user.dat")));
    EXPECT_FALSE(Prefs::HasKey("user.dat"));
    EXPECT_FALSE(Prefs::HasKey("UPGRADE_KEY_PREFIX_PipeLength"));
    EXPECT_EQ(p->Coins(), 12);  // the record in memory is untouched
}

TEST_F(ProfileTest, ClearUserDataWithNoDataFolderDeletesNoFileElsewhere) {
    const auto cwd = std::filesystem::current_path();
    // With an empty data path, a bare file name would resolve against the working directory. The
    // test moves there and plants a user.dat that a careless delete would hit.
    std::filesystem::current_path(dataDir);
    { std::ofstream("user.dat") << "not ours"; }
    Application::SetPersistentDataPath("");
    Profile::ClearUserData();
    EXPECT_TRUE(std::filesystem::exists(DataFile("user.dat")));
    // The working directory belongs to the whole process, so later tests would inherit the change.
    std::filesystem::current_path(cwd);
}

TEST_F(ProfileTest, SettingsReadOnWhenAbsentAndFollowTheStore) {
    UserSettings* s = UserSettings::Instance();
    EXPECT_TRUE(s->SoundOn());
    EXPECT_TRUE(s->MusicOn());
    EXPECT_TRUE(s->VibrateOn());
    EXPECT_FLOAT_EQ(s->LevelListPosition(), 1.0f);

    // Zero and a negative number both read as off, while 2 below reads as on, so a stored value
    // need not be exactly 1 to switch a setting on.
    for (int stored : {0, -3}) {
        Prefs::SetInt("SoundOn", stored);
        EXPECT_FALSE(s->SoundOn()) << stored;
    }
    Prefs::SetInt("SoundOn", 2);
    EXPECT_TRUE(s->SoundOn());

    s->SetMusicOn(false);
    // The default 9 is neither 0 nor 1, so a setter that wrote nothing would fail here and not
    // pass by chance.
    EXPECT_EQ(Prefs::GetInt("MusicOn", 9), 0);
    s->SetVibrateOn(true);
    EXPECT_EQ(Prefs::GetInt("VibrateOn", 9), 1);
    s->SetLevelListPosition(0.25f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("LevelListPosition", 9), 0.25f);
}

}  // namespace
}  // namespace orrin::test
