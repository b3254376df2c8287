// The settings screen in the shipped gameplay scene: the HUD's gear opens it
// over the level, each choice is stored and takes effect as it is pressed
// (the audio mix, the renderer, the labels on screen), the stored choices
// apply when the game starts, and resetting the progress starts the player
// over while keeping the settings and the consent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Audio/AudioSource.h"
#include "Audio/AudioSystem.h"
#include "Audio/SilentAudioBackend.h"
#include "Core/Application.h"
#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Input/InputSystem.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/GameSettings.h"
#include "Manager/Profile.h"
#include "Manager/SoundManager.h"
#include "Manager/UserSettings.h"
#include "PrivacyButtonController.h"
#include "Render/RenderSystem.h"
#include "Scene/SceneManager.h"
#include "Storage/Prefs.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/ChestRoom/Key/Key.h"
#include "UI/Image.h"
#include "UI/Leaderboard/Leaderboard.h"
#include "UI/Localization.h"
#include "UI/Rate/Rate.h"
#include "UI/RectTransform.h"
#include "UI/Settings/SettingsPanel.h"
#include "UI/Shop/OutfitItem.h"
#include "UI/Text.h"
#include "UI/Upgrades/UpgradeButton.h"
#include "support/GameFixture.h"

namespace orrin::test {
namespace {

// Records written before the game had these settings read as their defaults;
// a stored value the game does not know reads as the default, said in the log.
struct StoredCase {
    const char* name;
    // An empty optional leaves the key unwritten, so the read meets a record without it.
    std::optional<std::string> language;
    // The raw stored number. By the cases below, 0 reads as High and 1 as Low, while 7 and -1 fall
    // back to High.
    std::optional<int32_t> quality;
    std::string wantLanguage;
    RenderQuality wantQuality;
    // Whether the log must hold the unknown-value message; a key that is merely missing must not
    // cause it.
    bool warns;
};

// gtest finds this by argument-dependent lookup and prints the case name in a failure instead of
// the struct's bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredSettings : public GameTest, public ::testing::WithParamInterface<StoredCase> {};

// The keys are written before this test asks for the settings object, so the values it reports
// have to come from the record. UnknownQuality, for one, stores 7 and expects High plus a warning.
TEST_P(StoredSettings, ReadWithDefaultsForWhatIsMissing) {
    const StoredCase& c = GetParam();
    Prefs::SetInt("SoundOn", 1);  // an older record has its own keys
    if (c.language) Prefs::SetString(UserSettings::LANGUAGE_KEY, *c.language);
    if (c.quality) Prefs::SetInt(UserSettings::GRAPHICS_QUALITY_KEY, *c.quality);
    UserSettings* s = UserSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Language(), c.wantLanguage);
    EXPECT_EQ(s->GraphicsQuality(), c.wantQuality);
    // Compared with the flag both ways: a missing warning fails the bad values, and a needless one
    // fails the good values.
    EXPECT_EQ(log.ContainsSubstring("is not one the game knows"), c.warns);
}

// The last two cases store 7 and -1, above and below the known values, so a check of one bound
// only would fail. The lambda turns each case name into the test's suffix, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, StoredSettings,
    ::testing::Values(StoredCase{"OlderRecord", {}, {}, "", RenderQuality::High, false},
                      StoredCase{"ChineseAndLow", "zh-Hans", 1, "zh-Hans", RenderQuality::Low, false},
                      StoredCase{"EnglishAndHigh", "en", 0, "en", RenderQuality::High, false},
                      StoredCase{"UnknownQuality", "", 7, "", RenderQuality::High, true},
                      StoredCase{"NegativeQuality", {}, -1, "", RenderQuality::High, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Drives the loaded gameplay scene by node paths. Press calls the button itself and so skips hit
// testing, while Touch goes through the pointer input and can be stopped by a panel lying on top.
class SettingsScreen : public GameTest {
protected:
    // The language is static state that outlives the fixture, so a test that ends in Chinese would
    // hand it on to the next one.
    ~SettingsScreen() override { Localization::SetLanguage("en"); }

    // Whatever a test wants the start to read must be in Prefs before this call. The frames after
    // Load bring the scene up before its nodes are looked for.
    void Launch() {
        Prefs::SetInt(PrivacyButtonController::AgreedKey, 1);  // not a first launch
        engine->Scenes().Load("Gameplay");
        Frames(3);
    }
    // "Root/Child/...": a scene root by name, then the path below it, hidden nodes too.
    static Node* Piece(const std::string& path) {
        // For "HUD/Settings" the root is HUD and the rest is Settings. Without a slash, find gives
        // npos, substr takes the whole string and the root itself is returned. An unknown root
        // gives null.
        const size_t slash = path.find('/');
        Node* root = World::Get().FindNode(path.substr(0, slash));
        return root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    }
    // A fatal check returns from this helper only, so the calling test goes on with the failure
    // recorded. A hidden button is refused because a player could not press it. One frame runs
    // before the caller checks the effect.
    void Press(const std::string& path) {
        Node* n = Piece(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->ActiveInHierarchy()) << path << " is hidden";
        Button* b = n->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
        Frame();
    }
    // More than one panel is a failure, which catches a gear press that builds a second copy
    // instead of showing the first. Returns null when none is found.
    SettingsPanel* OpenPanel() {
        Press("HUD/Settings");
        const auto panels = world().FindObjectsOf<SettingsPanel>(true);
        EXPECT_LE(panels.size(), 1u);
        return panels.empty() ? nullptr : panels.front();
    }
    // A touch at the centre of a piece, as the window driver gives it.
    void Touch(const std::string& path) {
        const Rect r = RectTransform::Of(Piece(path))->WorldRect();
        InputSystem& input = InputSystem::Get();
        // Press and release fall in separate frames, so the game sees at least one frame with the
        // finger down. A piece at x 100 with width 40 is touched at x 120.
        input.PushPointer(0, r.x + r.width / 2, r.y + r.height / 2, true);
        Frame();
        input.PushPointer(0, r.x + r.width / 2, r.y + r.height / 2, false);
        Frames(2);
    }
    // A missing node or text gives a marker with the path in it, so a failed comparison shows what
    // was absent.
    static std::string TextOf(const std::string& path) {
        const Node* n = Piece(path);
        const Text* t = n ? n->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    // Reads the choice from the segment's colour and not from the stored value, so it checks what
    // the player sees. A null segment counts as not chosen.
    static bool Chosen(const SettingsPanel& panel, const Image* segment) {
        return segment && segment->color == panel.chosenColor;
    }
    SilentAudioBackend& Silent() {
        SilentAudioBackend* s = engine->GetSystem<AudioSystem>().Silent();
        // EXPECT and not ASSERT, since gtest's fatal checks compile only in functions that return
        // void.
        EXPECT_NE(s, nullptr);
        return *s;
    }
    static int SortingOrder(const char* path) {
        const Node* n = Piece(path);
        const Canvas* c = n ? n->GetComponent<Canvas>() : nullptr;
        return c ? c->sortingOrder : -1;
    }
};

// The same touch is made twice, with the panel open and then closed. The second one starting play
// shows that the first was stopped by the panel and did not simply miss the joystick.
TEST_F(SettingsScreen, TheGearOpensThePanelOverTheLevelAndNoTouchReachesTheJoystickThroughIt) {
    Launch();
    SettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(Piece("SettingsPanel(Clone)/Confirm")->ActiveInHierarchy()) << "no question before one is asked";
    // Over the level's HUD, its rows, the account chip's layer, the side
    // features and the missions; under the result card and the privacy panel.
    const int order = SortingOrder("SettingsPanel(Clone)");
    for (const char* below : {"HUD", "ProgressionHUD", "UIRoot", "SideFeatures", "Missions(Clone)"})
        EXPECT_GT(order, SortingOrder(below)) << below;
    for (const char* above : {"ResultCard", "Privacy/PrivacyPanel"})
        EXPECT_LT(order, SortingOrder(above)) << above;

    ASSERT_NE(Gameplay::Instance, nullptr);
    Touch("HUD/Joystick");
    EXPECT_EQ(Gameplay::Instance->State, GameState::WarmUp) << "the touch went through the panel";
    EXPECT_TRUE(panel->GetNode()->ActiveInHierarchy());

    Press("SettingsPanel(Clone)/Card/Close");
    EXPECT_FALSE(panel->GetNode()->ActiveInHierarchy());
    Touch("HUD/Joystick");
    EXPECT_EQ(Gameplay::Instance->State, GameState::Play) << "the same touch, with the panel closed, starts play";
    // Gives the HUD a frame after the switch to Play before the gear is looked at.
    Frame();
    EXPECT_FALSE(Piece("HUD/Settings")->ActiveInHierarchy()) << "the gear is a warm-up control";
}

// Comparing the pointers shows that closing only hides the panel and the gear brings the same
// object back. Sound was set to Off before closing, so the lit segment must follow that choice;
// quality was never touched and must light High.
TEST_F(SettingsScreen, TheGearOpensTheSamePanelAgainWithTheStoredChoicesLit) {
    Launch();
    SettingsPanel* first = OpenPanel();
    ASSERT_NE(first, nullptr);
    Press("SettingsPanel(Clone)/Card/Sound/Choices/Off");
    Press("SettingsPanel(Clone)/Card/Close");
    SettingsPanel* second = OpenPanel();
    EXPECT_EQ(second, first);
    EXPECT_EQ(world().FindObjectsOf<SettingsPanel>(true).size(), 1u);
    EXPECT_TRUE(Chosen(*second, second->soundOff.Get()));
    EXPECT_FALSE(Chosen(*second, second->soundOn.Get()));
    EXPECT_TRUE(Chosen(*second, second->qualityHigh.Get())) << "high until the player picks low";
}

TEST_F(SettingsScreen, SoundOffSilencesTheEffectsAndTheWatersLoopAtOnce) {
    Launch();
    SettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    Node* nozzle = Piece("Player/Nozzle");
    ASSERT_NE(nozzle, nullptr);
    const AudioSource* water = nozzle->GetComponent<AudioSource>();
    ASSERT_NE(water, nullptr);
    // The voice is looked up by source id here and again for each later check, so no voice pointer
    // is held across frames.
    ASSERT_NE(Silent().FindVoice(water->SourceId()), nullptr) << "the water's loop sounds at warm-up";
    EXPECT_GT(Silent().FindVoice(water->SourceId())->volume, 0.0f);

    Press("SettingsPanel(Clone)/Card/Sound/Choices/Off");
    // The default 9 is neither 0 nor 1, so a key that was never written cannot pass for a stored
    // choice.
    EXPECT_EQ(Prefs::GetInt("SoundOn", 9), 0);
    EXPECT_FALSE(UserSettings::Instance()->SoundOn());
    EXPECT_FLOAT_EQ(engine->GetSystem<AudioSystem>().MasterVolume(), 0.0f);
    // The voice is still there at zero volume: Off mutes the loop rather than ending it, and On
    // only has to raise the volume again.
    EXPECT_FLOAT_EQ(Silent().FindVoice(water->SourceId())->volume, 0.0f);
    // Counting plays tells an effect that was dropped from one that was played at zero volume.
    const int64_t before = Silent().TotalPlays();
    SoundManager::Instance()->PlaySFX("win");
    EXPECT_EQ(Silent().TotalPlays(), before) << "an effect played with the sound off";
    EXPECT_TRUE(Chosen(*panel, panel->soundOff.Get()));

    Press("SettingsPanel(Clone)/Card/Sound/Choices/On");
    EXPECT_EQ(Prefs::GetInt("SoundOn", 9), 1);
    EXPECT_FLOAT_EQ(engine->GetSystem<AudioSystem>().MasterVolume(), 1.0f);
    EXPECT_GT(Silent().FindVoice(water->SourceId())->volume, 0.0f);
    SoundManager::Instance()->PlaySFX("win");
    // Exactly one more: the effect asked for while the sound was off was not held back for later,
    // and pressing On started no play of its own.
    EXPECT_EQ(Silent().TotalPlays(), before + 1);
    EXPECT_TRUE(Chosen(*panel, panel->soundOn.Get()));
}

TEST_F(SettingsScreen, LowQualityTurnsTheLevelsShadowsOffAtOnce) {
    Launch();
    // The caster count comes from the renderer's statistics, so rendering is turned on and a frame
    // run before the first reading.
    engine->SetRendering(true);
    Frame();
    // Without casters here, the zero expected at Low would prove nothing.
    EXPECT_GT(RenderSystem::Get().Stats().casters, 0) << "the level's sun casts shadows at high";
    SettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);

    Press("SettingsPanel(Clone)/Card/Graphics/Choices/Low");
    EXPECT_EQ(Prefs::GetInt(UserSettings::GRAPHICS_QUALITY_KEY, 9), 1);
    EXPECT_EQ(RenderSettings::Get().quality, RenderQuality::Low);
    // Press has already run a frame, so this count belongs to a frame at Low.
    EXPECT_EQ(RenderSystem::Get().Stats().casters, 0);
    EXPECT_LT(RenderSettings::Get().ResolutionScale(), 1.0f);
    EXPECT_TRUE(Chosen(*panel, panel->qualityLow.Get()));

    Press("SettingsPanel(Clone)/Card/Graphics/Choices/High");
    EXPECT_EQ(Prefs::GetInt(UserSettings::GRAPHICS_QUALITY_KEY, 9), 0);
    EXPECT_EQ(RenderSettings::Get().quality, RenderQuality::High);
    EXPECT_GT(RenderSystem::Get().Stats().casters, 0);
}

TEST_F(SettingsScreen, ALanguageChoiceReTextsTheLabelsOnScreen) {
    Launch();
    SettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const std::string title = "SettingsPanel(Clone)/Card/Title";
    const std::string sound = "SettingsPanel(Clone)/Card/Sound/Name";
    // The raw string is compared, tags included, so the bold marks must survive each change of
    // language.
    EXPECT_EQ(TextOf(title), "<b>SETTINGS</b>");

    Press("SettingsPanel(Clone)/Card/Language/Choices/Chinese");
    EXPECT_EQ(Prefs::GetString(UserSettings::LANGUAGE_KEY, "?"), "zh-Hans");
    EXPECT_EQ(Localization::Language(), "zh-Hans");
    EXPECT_EQ(TextOf(title), "<b>设置</b>");
    EXPECT_EQ(TextOf(sound), "声音");
    EXPECT_EQ(TextOf("SettingsPanel(Clone)/Card/Language/Choices/English/Label"), "English")
        << "each language keeps its own name";
    EXPECT_TRUE(Chosen(*panel, panel->chinese.Get()));
    // A label that comes on later reads the language chosen while it was hidden.
    Press("SettingsPanel(Clone)/Card/Reset");
    EXPECT_EQ(TextOf("SettingsPanel(Clone)/Confirm/Card/Cancel/Label"), "取消");
    Press("SettingsPanel(Clone)/Confirm/Card/Cancel");

    // Going back to English catches a change that works in one direction only or loses the first
    // set of texts.
    Press("SettingsPanel(Clone)/Card/Language/Choices/English");
    EXPECT_EQ(Prefs::GetString(UserSettings::LANGUAGE_KEY, "?"), "en");
    EXPECT_EQ(TextOf(title), "<b>SETTINGS</b>");
    EXPECT_EQ(TextOf(sound), "SOUND");
    EXPECT_TRUE(Chosen(*panel, panel->english.Get()));
}

// What the game starts in: the stored language, else the system's.
struct StartCase {
    const char* name;
    std::optional<std::string> stored;
    const char* lang;  // $LANG, with LC_ALL and LC_MESSAGES unset
    // The code Localization should report, not the locale string: zh_CN and zh_TW both come out as
    // zh-Hans.
    std::string want;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartUp : public SettingsScreen, public ::testing::WithParamInterface<StartCase> {
protected:
    // The environment belongs to the whole process, so the old values are noted before they are
    // replaced. LC_ALL and LC_MESSAGES take precedence over LANG for messages, and either one left
    // set could hide the case's LANG.
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(name)) saved_.push_back({name, v});
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", GetParam().lang, 1);
    }
    void TearDown() override {
        // All three are cleared before the noted ones are put back, so a variable that was unset
        // before the test ends up unset and not merely empty.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    // Holds copies, because the pointer getenv returns may not survive a later setenv or unsetenv.
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(StartUp, TheStoredSettingsApplyWhenTheGameStarts) {
    const StartCase& c = GetParam();
    // Begins in a language other than the wanted one, so a start that sets nothing cannot pass: a
    // case wanting "en" begins in zh-Hans.
    Localization::SetLanguage(c.want == "en" ? "zh-Hans" : "en");  // whatever the last run left
    if (c.stored) Prefs::SetString(UserSettings::LANGUAGE_KEY, *c.stored);
    // Sound off and low quality both differ from what a start with nothing stored gives, so a
    // start that ignores the record fails below.
    Prefs::SetInt("SoundOn", 0);
    Prefs::SetInt(UserSettings::GRAPHICS_QUALITY_KEY, 1);
    Launch();
    ASSERT_NE(World::Get().FindNode("GameManager"), nullptr) << "the main scene did not load";
    EXPECT_EQ(Localization::Language(), c.want);
    EXPECT_FLOAT_EQ(engine->GetSystem<AudioSystem>().MasterVolume(), 0.0f);
    EXPECT_EQ(RenderSettings::Get().quality, RenderQuality::Low);
    SettingsPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // Two booleans are compared, so the English cases also require that the Chinese segment is not
    // lit. With nothing stored, a Chinese system must still light it.
    EXPECT_EQ(Chosen(*panel, panel->chinese.Get()), c.want == "zh-Hans");
    EXPECT_EQ(TextOf("SettingsPanel(Clone)/Card/Sound/Name"), c.want == "zh-Hans" ? "声音" : "SOUND");
}

// A known stored code wins over the system's language. In the last case the stored code is unknown
// and the system is Chinese, yet English is expected: an unknown code does not fall through to the
// system.
INSTANTIATE_TEST_SUITE_P(
    Languages, StartUp,
    ::testing::Values(StartCase{"NothingStoredEnglishSystem", {}, "en_GB.UTF-8", "en"},
                      StartCase{"NothingStoredChineseSystem", {}, "zh_CN.UTF-8", "zh-Hans"},
                      StartCase{"EmptyFollowsTheSystem", "", "zh_TW.UTF-8", "zh-Hans"},
                      StartCase{"StoredEnglishOverAChineseSystem", "en", "zh_CN.UTF-8", "en"},
                      StartCase{"StoredChineseOverACLocale", "zh-Hans", "C", "zh-Hans"},
                      StartCase{"UnknownStoredCodeFallsBackToEnglish", "tlh", "zh_CN.UTF-8", "en"}),
    [](const auto& info) { return std::string(info.param.name); });

// A player well into the game, with every kind of stored progress and every
// setting changed from its default.
class ResetProgress : public SettingsScreen {
protected:
    // Preferences are written before the launch so that the start reads them. Profile, outfits and
    // missions are changed afterwards through their live objects, so the reset has to clear what
    // is in memory as well as what is stored.
    void PlayerWithProgress() {
        Prefs::SetInt("SoundOn", 0);
        Prefs::SetString(UserSettings::LANGUAGE_KEY, "en");
        Prefs::SetInt(UserSettings::GRAPHICS_QUALITY_KEY, 1);
        Prefs::SetInt(Rate::RATE_SHOWED_KEY, 1);
        Prefs::SetInt(UpgradeButton::KeyOf(UpgradeType::WaterRange), 4);
        Prefs::SetInt(::Key::RANDOM_APPEAR_INDEX_KEY, 3);
        Prefs::SetInt("FIRE_STATE_KEY_7_Fire 1", 0);
        Prefs::SetInt(Leaderboard::PLAYER_SCORE_KEY, 900);
        Launch();
        Profile* p = Profile::Instance();
        p->SetCoins(4321);
        p->SetGem(70);
        p->SetKeyAmount(2);
        p->SetLevelNumber(7);
        // The profile has its own copy of this flag beside the preference written above. Both must
        // outlive the reset, although the profile's coins, gems, keys and level do not.
        p->SetRateShowed(true);
        OutfitItem* outfits = OutfitItem::Instance();
        ASSERT_GE(outfits->Define()->list.size(), 2u);
        // This must be an outfit that a new player does not own, or the check that the reset took
        // it away would fail.
        extraSkin = outfits->Define()->list[1];
        outfits->Unlock(extraSkin, true);
        // A mission half done and one claimed.
        ASSERT_NE(Achievement::Instance, nullptr);
        ASSERT_TRUE(Achievement::Instance->data.has_value());
        auto& missions = Achievement::Instance->data->dailyMissions;
        ASSERT_GE(missions.size(), 2u);
        missions[0].current = 1;
        missions[1].current = missions[1].require;
        missions[1].completed = missions[1].claimed = true;
        // The missions were edited in place, so they are saved explicitly to put the same progress
        // in the store.
        Achievement::Instance->Save();
        Frame();
    }
    // Called while the question is open and again after Cancel, so a reset that runs before the
    // player confirms already fails at the first call.
    void ExpectProgressKept() {
        EXPECT_EQ(Profile::Instance()->Coins(), 4321);
        EXPECT_EQ(Profile::Instance()->LevelNumber(), 7);
        EXPECT_EQ(UpgradeButton::GetLevel(UpgradeType::WaterRange), 4);
        EXPECT_TRUE(OutfitItem::Instance()->Owned(extraSkin));
    }
    // The outfit unlocked by PlayerWithProgress, remembered for the later checks that it is still
    // owned or gone; empty until then.
    std::string extraSkin;
};

TEST_F(ResetProgress, AsksFirstAndCancellingKeepsEverything) {
    PlayerWithProgress();
    ASSERT_NE(OpenPanel(), nullptr);
    Press("SettingsPanel(Clone)/Card/Reset");
    EXPECT_TRUE(Piece("SettingsPanel(Clone)/Confirm")->ActiveInHierarchy());
    ExpectProgressKept();
    Press("SettingsPanel(Clone)/Confirm/Card/Cancel");
    EXPECT_FALSE(Piece("SettingsPanel(Clone)/Confirm")->ActiveInHierarchy());
    EXPECT_TRUE(Piece("SettingsPanel(Clone)")->ActiveInHierarchy()) << "back on the settings";
    // A few more frames catch a reset that was put off to a later frame instead of cancelled.
    Frames(3);
    ExpectProgressKept();
}

TEST_F(ResetProgress, ConfirmingStartsOverAtTheFirstLevelAndKeepsTheSettingsAndTheConsent) {
    PlayerWithProgress();
    // Held weakly: a new controller may take the old one's address.
    const Ref<Gameplay> before(Gameplay::Instance);
    ASSERT_NE(OpenPanel(), nullptr);
    Press("SettingsPanel(Clone)/Card/Reset");
    // The Reset on the card only asks; this one, under Confirm, carries it out.
    Press("SettingsPanel(Clone)/Confirm/Card/Reset");
    // The reset reloads the scene, so the new one gets some frames to come up before anything in
    // it is looked for.
    Frames(5);

    // The first level's warm-up, in a fresh gameplay scene, without the
    // privacy question again.
    ASSERT_NE(Gameplay::Instance, nullptr);
    // The weak reference turns false once the old controller is destroyed, which tells a real
    // reload from a controller that only had its state set back.
    EXPECT_FALSE(before) << "the gameplay scene was not reloaded";
    EXPECT_EQ(Gameplay::Instance->State, GameState::WarmUp);
    EXPECT_EQ(TextOf("HUD/LevelCaption"), "LEVEL 1");
    EXPECT_FALSE(Piece("Privacy/PrivacyPanel")->ActiveInHierarchy()) << "consent asked again";
    EXPECT_TRUE(world().FindObjectsOf<SettingsPanel>(true).empty()) << "the panel went with the old scene";

    // Progress: gone, in memory and in the store, and still gone after the
    // managers' next saves.
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->LevelNumber(), 1);
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Gem(), 0);
    EXPECT_EQ(p->KeyAmount(), 0);
    // Upgrades start from 0 while levels start from 1, so a fresh player has 0 here and 1 for
    // LevelNumber.
    EXPECT_EQ(UpgradeButton::GetLevel(UpgradeType::WaterRange), 0);
    EXPECT_FALSE(OutfitItem::Instance()->Owned(extraSkin));
    // The current outfit has to fall back too, or the player could be left wearing one that is no
    // longer owned.
    EXPECT_EQ(OutfitItem::Instance()->Current(), OutfitItem::Instance()->DefaultItem());
    // The keys must be absent, not just zero: the fire key was stored as 0, so its value could not
    // tell a kept key from a cleared one.
    for (const std::string& key : {std::string(::Key::RANDOM_APPEAR_INDEX_KEY), std::string("FIRE_STATE_KEY_7_Fire 1")})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    // Compared with the old score and not with zero, which leaves room for a new score stored
    // since the reset.
    EXPECT_NE(Prefs::GetInt(Leaderboard::PLAYER_SCORE_KEY, 0), 900);
    ASSERT_NE(Achievement::Instance, nullptr);
    ASSERT_TRUE(Achievement::Instance->data.has_value());
    // The half-done mission would fail on its count, the claimed one on both its count and its
    // flag.
    for (const Mission& m : Achievement::Instance->data->dailyMissions) {
        EXPECT_EQ(m.current, 0) << m.achievement.id;
        EXPECT_FALSE(m.claimed) << m.achievement.id;
    }
    Frames(3);
    const std::string stored = Prefs::GetString(Profile::SAVE_NAME, "");
    // The comma ends the number, so level 10 does not pass for level 1. It also means that another
    // field must follow this one in the record.
    EXPECT_NE(stored.find("\"level\":1,"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"coins\":0,"), std::string::npos) << stored;
    // The whole saved text is searched, so the name fails the test wherever in the record it is
    // left. A record that is gone passes.
    EXPECT_EQ(Prefs::GetString("OutfitItem_SAVE_DATA", "").find(extraSkin), std::string::npos);

    // Kept: what the player chose rather than earned.
    EXPECT_EQ(Prefs::GetInt(PrivacyButtonController::AgreedKey, 0), 1);
    EXPECT_EQ(Prefs::GetInt("SoundOn", 9), 0);
    EXPECT_EQ(Prefs::GetString(UserSettings::LANGUAGE_KEY, "?"), "en");
    EXPECT_EQ(Prefs::GetInt(UserSettings::GRAPHICS_QUALITY_KEY, 9), 1);
    EXPECT_EQ(Prefs::GetInt(Rate::RATE_SHOWED_KEY, 0), 1);
    EXPECT_TRUE(p->RateShowed());
    EXPECT_EQ(RenderSettings::Get().quality, RenderQuality::Low) << "the reload keeps the quality in effect";
}

}  // namespace
}  // namespace orrin::test
