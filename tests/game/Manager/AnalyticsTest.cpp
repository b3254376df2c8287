/*
 * Drives the analytics logger with a fixed wall clock and reads back the JSON lines it leaves in
 * analytics.jsonl. The fixture pins the time before each test body runs, so a whole line, time
 * included, can be compared as text. Events enter through LogEvent or through the level and ad
 * methods, and Lines() parses what reached the file. The conversion request goes the other way: it
 * runs for a few frames and must leave no file at all.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Manager/Analytics.h"
#include "Manager/Profile.h"
#include "Manager/WallClock.h"
#include "ManagerTest.h"

namespace orrin::test {
namespace {

class AnalyticsTest : public ManagerTest {
protected:
    AnalyticsTest() {
        // 5 May 2025, 14:03:07.250 UTC
        WallClock::SetSource([] { return WallClock::TimePoint(std::chrono::milliseconds(1746453787250)); });
    }
    // The source is global to the process, so the fixed time would leak into later tests if it
    // stayed set.
    ~AnalyticsTest() override { WallClock::SetSource(nullptr); }

    // A missing file gives an empty vector, because the first getline fails at once.
    std::vector<Json> Lines() {
        std::vector<Json> out;
        std::ifstream in(DataFile("analytics.jsonl"));
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
    Analytics* analytics = Analytics::Instance();
};

TEST_F(AnalyticsTest, EachEventIsOneLineWithNameParametersAndTime) {
    analytics->LogEvent("enter_chest_room");
    analytics->LogEvent("x", "k", "v");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].dump(),
              R"({"name":"enter_chest_room","parameters":{},"time":"2025-05-05T14:03:07.250Z"})");
    EXPECT_EQ(lines[1]["name"], "x");
    EXPECT_EQ(lines[1]["parameters"], Json({{"k", "v"}}));
    EXPECT_TRUE(log.ContainsSubstring("enter_chest_room"));
}

struct EventCase {
    const char* label;
    // The case table is built before any fixture exists, so the call receives its Analytics from
    // the running test.
    std::function<void(Analytics&)> send;
    const char* name;
};

class AnalyticsEventTest : public AnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEventTest, SendsTheNamedEvent) {
    // The level methods take their number from the profile, so 12 here is what makes LevelStart
    // send "level_12_start". Ad events ignore it and join action and type instead: Clicked and
    // Banner give "Clicked_Banner".
    Profile::Instance()->SetLevelNumber(12);
    GetParam().send(*analytics);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], GetParam().name);
    EXPECT_TRUE(lines[0]["parameters"].empty());  // the ad network and placement stay out
}

INSTANTIATE_TEST_SUITE_P(
    Events, AnalyticsEventTest,
    ::testing::Values(
        EventCase{"Start", [](Analytics& a) { a.LevelStart(); }, "level_12_start"},
        EventCase{"Win", [](Analytics& a) { a.LevelComplete(); }, "level_12_win"},
        EventCase{"Lose", [](Analytics& a) { a.LevelFail(); }, "level_12_lose"},
        EventCase{"Revive", [](Analytics& a) { a.LevelRevive(); }, "level_12_revive"},
        EventCase{"Timeout", [](Analytics& a) { a.LevelTimeout(); }, "level_12_timeout"},
        EventCase{"ClickedBanner",
                  [](Analytics& a) { a.AdEvent(GAAdAction::Clicked, GAAdType::Banner, "admob", "home"); },
                  "Clicked_Banner"},
        EventCase{"ShowRewarded",
                  [](Analytics& a) { a.AdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "", ""); },
                  "Show_RewardedVideo"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalyticsTest, TheConversionRequestSendsNothing) {
    analytics->Init();
    analytics->RequestConversion();
    Frames(3);
    EXPECT_FALSE(std::filesystem::exists(DataFile("analytics.jsonl")));
    EXPECT_EQ(world().RoutineCount(), 0);  // each waited one frame and ended
}

}  // namespace
}  // namespace orrin::test
