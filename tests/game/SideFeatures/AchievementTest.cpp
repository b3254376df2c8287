// The daily missions: the draw, progress reports, notices, claims and the
// stored record, with a catalogue and a menu built in code.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "Animation/Animator.h"
#include "Core/Application.h"
#include "Core/Random.h"
#include "Manager/Achievement/Achievement.h"
#include "Manager/Achievement/AchievementData.h"
#include "Manager/Achievement/AchievementEarned.h"
#include "Manager/Achievement/MissionButton.h"
#include "Manager/Achievement/MissionItemView.h"
#include "Manager/CollectAnimation.h"
#include "SideFeatureTest.h"
#include "UI/Button.h"
#include "UI/Image.h"
#include "UI/Sprite.h"
#include "UI/Text.h"

namespace orrin::test {
namespace {

// Builds mission definitions in code and runs the daily missions on them from the draw to the
// claim. Make assembles the node tree and switches it on, Report sends progress as an event, and
// the checks compare the live missions, the JSON under SAVE_NAME and the widgets. What outlives a
// manager is in Prefs, so Remake can start another one on the same record. Which definitions are
// drawn is random, so a test first calls Make and then reads an id from missions() before it
// reports on it.
AchievementEntity Def(const std::string& id, int32_t min = 1, int32_t max = 1, int32_t mult = 1) {
    AchievementEntity a;
    a.id = id;
    a.name = "Name of " + id;
    a.description = "Do {0} of " + id;
    a.minRequire = min;
    a.maxRequire = max;
    a.multipleRequire = mult;
    return a;
}

// The range 3 to 4 leaves out its upper bound, so the factor can only be 3, and 3 times the
// multiple 1 is 3. With equal targets a test can report amounts without knowing which definitions
// were drawn.
std::vector<AchievementEntity> Defs(int n) {
    std::vector<AchievementEntity> out;
    for (int i = 0; i < n; ++i) out.push_back(Def("a" + std::to_string(i), 3, 4));  // target 3 each
    return out;
}

class AchievementTest : public SideFeatureTest {
protected:
    // The manager with its menu of `rows` rows and its notice, made and enabled.
    Achievement* Make(std::vector<AchievementEntity> defs, int rows = 3) {
        catalogue = std::make_shared<AchievementData>();
        catalogue->achievements = std::move(defs);
        root = MakeNode("Achievement");
        // The root stays off while components are added and their fields filled, so the manager
        // does not start on a half-wired tree. Its start reads the catalogue, which is assigned
        // further down.
        root->SetActive(false);
        root->AddComponent<Animator>()->controller = "Animation/AchievementNotice";
        Node* notice = MakeNode("Notice", root);
        Node* menu = MakeNode("Menu", root);
        // The menu starts hidden and is left so, which lets a test see OpenMenu switch it on.
        menu->SetActive(false);
        Node* coinTarget = MakeNode("GemCounter", root);
        for (int i = 0; i < rows; ++i) {
            Node* r = MakeNode("Row" + std::to_string(i), menu);
            auto* view = r->AddComponent<MissionItemView>();
            view->nameText = MakeNode("Name", r)->AddComponent<Text>();
            view->descText = MakeNode("Desc", r)->AddComponent<Text>();
            view->progressText = MakeNode("Progress", r)->AddComponent<Text>();
            view->iconImage = MakeNode("Icon", r)->AddComponent<Image>();
            view->claimButton = MakeNode("Claim", r)->AddComponent<Button>();
            view->completedObject = MakeNode("Done", r);
            Node* burst = MakeNode("Burst", r);
            // Off until the amount and target are set, so the animation does not begin without
            // them.
            burst->SetActive(false);
            MakeNode("Gem", burst);
            auto* fly = burst->AddComponent<CollectAnimation>();
            fly->amount = 3;
            fly->target = coinTarget;
            burst->SetActive(true);
            view->collectAnimation = fly;
        }
        manager = root->AddComponent<Achievement>();
        manager->achievementList = catalogue;
        manager->menu = menu;
        manager->animator = root->GetComponent<Animator>();
        manager->missionName = MakeNode("Name", notice)->AddComponent<Text>();
        manager->missionDesc = MakeNode("Desc", notice)->AddComponent<Text>();
        manager->missionIcon = MakeNode("Icon", notice)->AddComponent<Image>();
        // This starts the manager: when the call returns, the day's missions are drawn or read
        // back and can be checked at once. Wiring added after this line would come too late for
        // that.
        root->SetActive(true);
        return manager;
    }
    // The manager goes (its scene reloads) and a new one is made on the same store.
    Achievement* Remake(std::vector<AchievementEntity> defs) {
        // Destroying takes a frame to finish. Without it the old manager could still be there when
        // Make builds the next one on the same record.
        Destroy(root);
        Frame();
        return Make(std::move(defs));
    }

    // This is the live list inside the manager, not a copy. A test that needs the old missions
    // after Remake has to copy them first.
    std::vector<Mission>& missions() { return manager->data->dailyMissions; }
    std::string Stored() const { return Prefs::GetString(Achievement::SAVE_NAME); }
    // The event is handled before the post returns, so tests check the effect on the next line.
    // The payload must be an AchievementEarned; another type is ignored.
    void Report(const std::string& id, int amount) {
        EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr,
                                                   AchievementEarned(id, amount));
    }
    // Row i shows mission i, since the rows were added to the menu in that order. A row holds
    // current values only once the menu has been opened.
    MissionItemView* row(int i) { return manager->menu->GetChild(i)->GetComponent<MissionItemView>(); }

    std::shared_ptr<AchievementData> catalogue;
    // Plain pointers into the node tree. Destroying the root ends the manager too, and both are
    // good again only after the next Make.
    Node* root = nullptr;
    Achievement* manager = nullptr;
};

struct DrawCase {
    int definitions;
    size_t missions;
};

class DailyDraw : public AchievementTest, public ::testing::WithParamInterface<DrawCase> {};

// The count is the smaller of three and the catalogue size less one: 7 definitions give 3
// missions, 3 give 2, and 1 gives none.
TEST_P(DailyDraw, TakesOneFewerThanTheCatalogueUpToThree) {
    Make(Defs(GetParam().definitions));
    EXPECT_TRUE(manager->Initialized);
    ASSERT_EQ(missions().size(), GetParam().missions);
    std::set<std::string> ids;
    for (const Mission& m : missions()) {
        ids.insert(m.achievement.id);
        EXPECT_EQ(m.require, 3);
        EXPECT_EQ(m.current, 0);
        EXPECT_FALSE(m.completed);
        EXPECT_FALSE(m.claimed);
    }
    EXPECT_EQ(ids.size(), missions().size()) << "a definition is drawn at most once a day";
    // One definition yields no mission but the day is still recorded as 12. With an empty
    // catalogue lastDay stays 0, though the manager still counts as initialized.
    EXPECT_EQ(manager->data->lastDay, GetParam().definitions >= 1 ? 12 : 0);
}

INSTANTIATE_TEST_SUITE_P(Achievement, DailyDraw,
                         ::testing::Values(DrawCase{7, 3}, DrawCase{4, 3}, DrawCase{3, 2}, DrawCase{2, 1},
                                           DrawCase{1, 0}, DrawCase{0, 0}),
                         [](const auto& info) {
                             return "Catalogue" + std::to_string(info.param.definitions);
                         });

// Twelve seeds over six definitions must put at least four different ones first. A draw in
// catalogue order would put the same one first each time and give a set of one.
TEST_F(AchievementTest, TheDrawIsShuffled) {
    std::set<std::string> firsts;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // The day does not change between passes, so a record left in the store would be taken up
        // again and no new draw would happen.
        Prefs::DeleteKey(Achievement::SAVE_NAME);
        Random::InitState(seed);
        // There is no root on the first pass, so there is nothing to take down yet.
        if (root) Destroy(root), Frame();
        Make(Defs(6));
        firsts.insert(missions()[0].achievement.id);
    }
    EXPECT_GE(firsts.size(), 4u);
}

struct TargetCase {
    const char* name;
    int32_t min, max, mult;
    std::set<int32_t> targets;  // every target the range can give, all of which come up
};

// Only the Mission constructor is under test, so this builds on the plain side-feature fixture and
// needs no manager or menu.
class MissionTarget : public SideFeatureTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(MissionTarget, IsTheFactorTimesTheMultiple) {
    const TargetCase& c = GetParam();
    std::set<int32_t> seen;
    // No case has more than three possible targets, so 200 missions are ample to meet each one.
    // Comparing whole sets catches a stray value as well as one that never comes up.
    for (int i = 0; i < 200; ++i) seen.insert(Mission(Def("x", c.min, c.max, c.mult)).require);
    EXPECT_EQ(seen, c.targets);
}

// Worked through: 2 to 5 gives the factors 2, 3 and 4, times 10 makes 20, 30 and 40. Bounds of 6
// and 2 are inverted, so the factor is 6 and the target 18. Equal bounds of 4 still give 4, times
// 5 is 20.
INSTANTIATE_TEST_SUITE_P(Achievement, MissionTarget,
                         ::testing::Values(TargetCase{"Defaults", 1, 1, 1, {1}},
                                           TargetCase{"UpperBoundLeftOut", 2, 5, 10, {20, 30, 40}},
                                           TargetCase{"EqualBounds", 4, 4, 5, {20}},
                                           TargetCase{"InvertedTakesTheLowerBound", 6, 2, 3, {18}},
                                           // 100,000 x 100,000 is past int32: the target stops at its end.
                                           TargetCase{"BeyondInt32StopsAtTheLargest", 100000, 100000, 100000, {INT32_MAX}},
                                           TargetCase{"BeyondInt32Negative", -100000, -100000, 100000, {INT32_MIN}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored text is compared character by character, so key order, spacing and field names are
// all part of the contract. Two definitions leave one mission, which keeps the expected array to a
// single record.
TEST_F(AchievementTest, TheSaveHasTheFixedLayout) {
    Make({Def("solo-a"), Def("solo-b")});
    ASSERT_EQ(missions().size(), 1u);
    // Either definition may be the one drawn, so the expected text is built around the id found
    // here.
    const std::string id = missions()[0].achievement.id;
    auto layout = [&](int current, bool completed) {
        return R"({"lastDay":12,"dailyMissions":[{"achievement":{"id":")" + id + R"(","name":"Name of )" +
               id + R"(","description":"Do {0} of )" + id +
               R"(","minRequire":1,"maxRequire":1,"multipleRequire":1},"require":1,"current":)" +
               std::to_string(current) + R"(,"completed":)" + (completed ? "true" : "false") +
               R"(,"claimed":false}]})";
    };
    EXPECT_EQ(Stored(), layout(0, false));
    // The target is 1, so this report completes the mission, and completion is written at once.
    // Progress short of the target would not be in the store yet.
    Report(id, 1);
    EXPECT_EQ(Stored(), layout(1, true));
}

TEST_F(AchievementTest, AMissingSaveIsAnnouncedAndAnUnreadableOneReplaced) {
    Make(Defs(4));
    EXPECT_EQ(Lines("Init Achievement data!"), 1);
    // Three ways to be unreadable: text that is not JSON, a field of the wrong type, and an array
    // where an object belongs. Each must end in a full new draw and a record that can be read
    // back.
    for (const char* broken : {"{not json", R"({"lastDay":"twelve"})", R"([1,2,3])"}) {
        Prefs::SetString(Achievement::SAVE_NAME, broken);
        Remake(Defs(4));
        EXPECT_TRUE(manager->Initialized) << broken;
        EXPECT_EQ(missions().size(), 3u) << broken;
        EXPECT_EQ(manager->data->lastDay, 12) << broken;
        AchievementSave reread;
        EXPECT_TRUE(JsonRecord::Read(Stored(), reread)) << broken;
    }
    EXPECT_EQ(Lines("Init Achievement data!"), 1) << "only a missing save is announced so";
}

TEST_F(AchievementTest, SameDayKeepsTheMissionsAndAnotherDayOfTheMonthRedraws) {
    Make(Defs(6));
    // A copy, because Remake destroys the manager that owns the list.
    const std::vector<Mission> drawn = missions();
    // Two of three is short of completion, so this is not written right away. It reaches the store
    // when Remake takes the manager down, and the next manager reads it from there.
    Report(drawn[0].achievement.id, 2);

    // Started again on the same day: the same missions and their progress.
    Remake(Defs(6));
    ASSERT_EQ(missions().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(missions()[i].achievement.id, drawn[i].achievement.id);
    EXPECT_EQ(missions()[0].current, 2);

    // The same day of the month is the same day, whatever the month.
    WallClock::SetSource([] {
        std::tm t{};
        t.tm_year = 124;
        // tm_mon counts from 0, so 6 is July. With tm_isdst at -1, mktime works out daylight
        // saving itself, and the local day stays 12.
        t.tm_mon = 6;
        t.tm_mday = 12;
        t.tm_hour = 9;
        t.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    });
    Remake(Defs(6));
    EXPECT_EQ(missions()[0].current, 2);

    // Another day: a fresh draw.
    SetDay(13);
    Random::InitState(777);
    Remake(Defs(6));
    EXPECT_EQ(manager->data->lastDay, 13);
    ASSERT_EQ(missions().size(), 3u);
    // The ids are not compared, since a fresh draw may pick some of the same definitions. The
    // cleared progress is what shows that the missions are new.
    for (const Mission& m : missions()) EXPECT_EQ(m.current, 0);
}

TEST_F(AchievementTest, AnOvershootStopsAtTheTargetAndLaterReportsAreIgnored) {
    Make(Defs(4));
    const std::string id = missions()[1].achievement.id;
    // The log has to be listening before the first report, or it would miss the notice.
    EventLog* notices = Listen(GameEvent::OnMissionNotice);
    Report(id, 1);
    EXPECT_EQ(missions()[1].current, 1);
    EXPECT_FALSE(missions()[1].completed);
    // 1 + 999 would be 1000, but progress stops at the target of 3. That completes the mission,
    // writes the record and posts one notice.
    Report(id, 999);
    EXPECT_EQ(missions()[1].current, 3);
    EXPECT_TRUE(missions()[1].completed);
    AchievementSave stored;
    ASSERT_TRUE(JsonRecord::Read(Stored(), stored));
    EXPECT_EQ(stored.dailyMissions[1].current, 3);
    EXPECT_TRUE(stored.dailyMissions[1].completed);
    ASSERT_EQ(notices->params.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(notices->params[0]), id);
    EXPECT_EQ(notices->senders[0], manager);
    Report(id, 5);
    EXPECT_EQ(missions()[1].current, 3);
    EXPECT_EQ(notices->params.size(), 1u);
    // The notice may still be waiting or already be on screen, so both places are counted. The sum
    // must be 1 either way.
    EXPECT_EQ(manager->noticeQueue.size() + (manager->showing ? 1u : 0u), 1u);
    // The others did not move.
    EXPECT_EQ(missions()[0].current, 0);
    EXPECT_EQ(missions()[2].current, 0);
}

TEST_F(AchievementTest, AReportOfAnotherTypeIsIgnoredWithoutSaving) {
    Make(Defs(4));
    const std::string id = missions()[0].achievement.id;
    // A marker that a save would overwrite, so finding it unchanged proves that nothing was
    // written.
    Prefs::SetString(Achievement::SAVE_NAME, "untouched");
    // The id is a real one but comes as a bare string, then follow an int and no payload at all.
    // None of them is an AchievementEarned, so none may move a mission.
    EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr, std::string(id));
    EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr, 5);
    EventManager::Instance()->PostNotification(GameEvent::OnTriggerAchievement, nullptr);
    EXPECT_EQ(missions()[0].current, 0);
    EXPECT_EQ(Stored(), "untouched");
    Report("nobody-reports-this", 1);
    EXPECT_EQ(Stored(), "untouched") << "no mission moved: nothing to write";
}

// Progress short of completion is not written as each report comes in (a fire
// going out must not allocate); it must still reach the store before the game
// can be left: on pause, on quit, and when the manager goes.
TEST_F(AchievementTest, ProgressReachesTheStoreOnPauseOnQuitAndWhenTheManagerGoes) {
    Make(Defs(4));
    const std::string id = missions()[0].achievement.id;
    auto storedCurrent = [this] {
        AchievementSave stored;
        // -1 stands for a record that cannot be read. No check expects it, so a broken save cannot
        // pass for progress.
        return JsonRecord::Read(Stored(), stored) ? stored.dailyMissions[0].current : -1;
    };
    Report(id, 1);
    EXPECT_EQ(storedCurrent(), 0) << "written mid-level";
    engine->SetPaused(true);
    engine->SetPaused(false);
    EXPECT_EQ(storedCurrent(), 1) << "a pause left the progress unsaved";
    // This makes 2 of 3, still not complete, so only the quit can bring the 2 into the store.
    Report(id, 1);
    engine->RunQuit();
    EXPECT_EQ(storedCurrent(), 2) << "the quit left the progress unsaved";
}

TEST_F(AchievementTest, TwoCompletionsInOneFrameShowTwoNoticesOneAfterTheOther) {
    Make(Defs(4));
    // The third mission is reported before the first, so the notices must follow the order of
    // completion and not that of the list.
    const Mission first = missions()[2], second = missions()[0];
    Report(first.achievement.id, 3);
    Report(second.achievement.id, 3);
    Frame();
    EXPECT_TRUE(manager->showing);
    EXPECT_EQ(manager->missionName->text, first.achievement.name);
    EXPECT_EQ(manager->missionDesc->text, "Do 3 of " + first.achievement.id);
    EXPECT_EQ(manager->noticeQueue.size(), 1u);
    // The second waits for the first notice's animation to end.
    RunFor(1.5f);
    EXPECT_EQ(manager->missionName->text, first.achievement.name);
    // About 3 seconds in, the second notice has taken over, so one notice lasts longer than 1.5
    // seconds but no more than about 3. The final 3 seconds give the second one time to finish.
    RunFor(1.5f);
    EXPECT_EQ(manager->missionName->text, second.achievement.name);
    EXPECT_TRUE(manager->noticeQueue.empty());
    RunFor(3.0f);
    EXPECT_FALSE(manager->showing);
}

TEST_F(AchievementTest, TheMenuBindsOneRowPerMissionAndHidesTheRest) {
    Make(Defs(3));  // two missions, three rows
    // Two of three leaves the mission open, so its claim button must be visible but not clickable.
    Report(missions()[1].achievement.id, 2);
    manager->OpenMenu();
    EXPECT_TRUE(manager->menu->ActiveSelf());
    // manager->missions holds the menu's row views, not the day's missions. It has three entries
    // for two missions, and the spare row is hidden.
    ASSERT_EQ(manager->missions.size(), 3u);
    EXPECT_FALSE(row(2)->GetNode()->ActiveSelf());
    for (int i = 0; i < 2; ++i) {
        const Mission& m = missions()[static_cast<size_t>(i)];
        MissionItemView* r = row(i);
        EXPECT_TRUE(r->GetNode()->ActiveSelf());
        EXPECT_EQ(r->nameText->text, m.achievement.name);
        EXPECT_EQ(r->descText->text, "Do 3 of " + m.achievement.id);
        EXPECT_FALSE(r->claimButton->interactable);
        EXPECT_TRUE(r->claimButton->GetNode()->ActiveSelf());
        EXPECT_FALSE(r->completedObject->ActiveSelf());
    }
    EXPECT_EQ(row(0)->progressText->text, "0/3");
    EXPECT_EQ(row(1)->progressText->text, "2/3");
    manager->CloseMenu();
    EXPECT_FALSE(manager->menu->ActiveSelf());
}

TEST_F(AchievementTest, ClaimingPaysFiftyGemsWhenTheIconsLandAndClearsTheBadge) {
    Make(Defs(4));
    Node* buttonNode = MakeNode("MissionButton");
    // The button's node stays off until its badge is assigned, because switching it on already
    // sets the badge.
    buttonNode->SetActive(false);
    auto* button = buttonNode->AddComponent<MissionButton>();
    button->noticeAnimation = MakeNode("Badge", buttonNode)->AddComponent<Animator>();
    buttonNode->SetActive(true);
    EXPECT_FALSE(button->noticeAnimation->GetNode()->ActiveSelf());

    const std::string id = missions()[0].achievement.id;
    Report(id, 3);
    EXPECT_TRUE(button->noticeAnimation->GetNode()->ActiveSelf());
    // Opening through the button shows the menu and fills the rows, which makes the claim button
    // of row 0 clickable.
    button->Open();
    MissionItemView* r = row(0);
    EXPECT_TRUE(r->claimButton->interactable);

    const int gems = profile().Gem();
    // The claim is recorded and the row changes at once, while the gems wait for the animation.
    // Between the two the mission is claimed but the balance has not moved.
    r->OnClaimClick();
    EXPECT_EQ(profile().Gem(), gems) << "the gems arrive with the icons";
    EXPECT_TRUE(missions()[0].claimed);
    EXPECT_FALSE(r->claimButton->GetNode()->ActiveSelf());
    EXPECT_TRUE(r->completedObject->ActiveSelf());
    EXPECT_FALSE(button->noticeAnimation->GetNode()->ActiveSelf());
    RunFor(2.0f);
    EXPECT_EQ(profile().Gem(), gems + MissionItemView::REWARD_GEM);

    AchievementSave stored;
    ASSERT_TRUE(JsonRecord::Read(Stored(), stored));
    EXPECT_TRUE(stored.dailyMissions[0].claimed);
}

TEST_F(AchievementTest, AClaimOfAnUnknownIdOnlyWritesTheRecord) {
    Make(Defs(4));
    Prefs::SetString(Achievement::SAVE_NAME, "untouched");
    // Unlike a report for an unknown id, a claim writes the record even when it matches no
    // mission, so the marker is replaced.
    manager->Claim("no-such-mission");
    for (const Mission& m : missions()) EXPECT_FALSE(m.claimed);
    EXPECT_NE(Stored(), "untouched");
}

TEST_F(AchievementTest, TheBadgeIsHiddenWithoutAManager) {
    ASSERT_EQ(Achievement::Instance, nullptr);
    Node* buttonNode = MakeNode("MissionButton");
    buttonNode->SetActive(false);
    auto* button = buttonNode->AddComponent<MissionButton>();
    Node* badge = MakeNode("Badge", buttonNode);
    button->noticeAnimation = badge->AddComponent<Animator>();
    buttonNode->SetActive(true);
    EXPECT_FALSE(badge->ActiveSelf());
    button->Open();  // nothing to open

    // The button was switched on before this manager existed, and it must still notice the
    // completion.
    Make(Defs(4));
    Report(missions()[0].achievement.id, 3);
    EXPECT_TRUE(badge->ActiveSelf());
    Destroy(root);
    Frame();
    EXPECT_EQ(Achievement::Instance, nullptr);
    // With the manager gone the badge may still be showing, so the update is called directly. It
    // must cope with a null Instance and hide the badge.
    button->UpdateNotice(GameEvent::OnMissionNotice, nullptr, {});
    EXPECT_FALSE(badge->ActiveSelf());
}

TEST_F(AchievementTest, ACatalogueFileWithAnInvertedRangeIsReported) {
    TempDir dir;
    Application::SetDataPath(dir.Path());
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir.Path() + "/Broken.json")
        << R"({"achievements":[{"id":"x","name":"X","description":"{0}","minRequire":5,"maxRequire":2}]})";
    std::ofstream(dir.Path() + "/NotACatalogue.json") << R"({"achievements": 3})";
    auto broken = Resources::Load<AchievementData>("Broken");
    auto wrong = Resources::Load<AchievementData>("NotACatalogue");
    // The path is put back before the first ASSERT, because a failing ASSERT leaves the test at
    // once and later tests would look in the temporary folder.
    if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
    ASSERT_NE(broken, nullptr);
    // The file gives no multipleRequire, so it falls back to 1. The inverted range 5 to 2 takes 5,
    // and 5 times 1 is 5.
    EXPECT_EQ(broken->achievements[0].multipleRequire, 1);
    EXPECT_EQ(Mission(broken->achievements[0]).require, 5);
    EXPECT_EQ(wrong, nullptr);
    int warned = 0, failed = 0;
    for (const LogEntry& e : log.Entries()) {
        // Each comparison adds 0 or 1, so these are counts of matching entries. Expecting exactly
        // 1 also rules out a problem being reported twice.
        warned += e.level == LogLevel::Warning && e.text.find("achievement 'x'") != std::string::npos;
        failed += e.level == LogLevel::Error && e.text.find("NotACatalogue.json") != std::string::npos;
    }
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(AchievementTest, ACatalogueAskingForMoreThanAnInt32IsReportedAndHeldThere) {
    TempDir dir;
    Application::SetDataPath(dir.Path());
    std::ofstream(dir.Path() + "/Huge.json") << R"({"achievements":[{"id":"x","name":"X","description":"{0}",
        "minRequire":100000,"maxRequire":100000,"multipleRequire":100000},
        {"id":"y","name":"Y","description":"{0}","minRequire":2,"maxRequire":3,"multipleRequire":5}]})";
    auto huge = Resources::Load<AchievementData>("Huge");
    if (const char* assets = std::getenv("FF_ASSETS")) Application::SetDataPath(assets);
    ASSERT_NE(huge, nullptr);
    ASSERT_EQ(huge->achievements.size(), 2u);
    EXPECT_EQ(Mission(huge->achievements[0]).require, INT32_MAX);
    // 2 to 3 leaves only the factor 2, times 5 is 10. This entry is in range, and the log must not
    // name it.
    EXPECT_EQ(Mission(huge->achievements[1]).require, 10);
    EXPECT_TRUE(log.ContainsSubstring("achievement 'x' can ask for more than 2147483647"));
    EXPECT_FALSE(log.ContainsSubstring("achievement 'y'"));
}

}  // namespace
}  // namespace orrin::test
