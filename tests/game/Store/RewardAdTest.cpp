/*
 * Drives the reward ad controller against the store simulator and checks what the handler of a
 * showing hears, in what order and on which thread. The fixture selects the simulated store, gives
 * consent and starts the ad SDK before it adds the controller. A test then loads, settles, shows
 * and, where the answer comes late, settles again before it reads the outcomes and the log. A
 * table covers the ways one showing can end, and single tests cover set-up values, repeated
 * showings, doubled callbacks, the one surviving instance and missing settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Android/JavaClass.h"
#include "Android/OrrinPlayer.h"
#include "Core/Application.h"
#include "Core/Scene.h"
#include "PrivacyButtonController.h"
#include "RewardAdController.h"
#include "StoreGameTest.h"

namespace orrin::test {
namespace {

using Video = StoreSimulatorSettings::RewardVideo;

// What the handler of one showing was told, and whether it was told on the
// thread that called ShowAd.
class Outcomes {
public:
    // The caller's id is taken when the handler is made, not when it runs, so Handler() has to be
    // called on the thread that will call ShowAd. The lambda keeps a bare pointer to this object,
    // which therefore must outlive late answers; tests that expect those call Settle() before it
    // leaves scope.
    RewardAdController::Handler Handler() {
        const std::thread::id caller = std::this_thread::get_id();
        return [this, caller](bool ok) {
            // Both vectors grow under one lock, so entry i of each describes the same call even
            // when a store thread answers while the test reads.
            std::lock_guard lock(mutex_);
            results_.push_back(ok);
            onCaller_.push_back(std::this_thread::get_id() == caller);
        };
    }
    std::vector<bool> Results() const {
        std::lock_guard lock(mutex_);
        return results_;
    }
    std::vector<bool> OnCaller() const {
        std::lock_guard lock(mutex_);
        return onCaller_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<bool> results_;
    std::vector<bool> onCaller_;
};

class RewardAdTest : public StoreGameTest {
public:
    // A consenting player with the ad mediation started, as the start-up leaves it.
    RewardAdController* Start(StoreSimulatorSettings s) {
        // The simulated store has to be in place first, because the Java calls below are answered
        // by it. Consent comes before the ad SDK's start, the same order the start-up tests
        // expect.
        UseStore(std::move(s));
        JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform")
            .CallStatic<JavaObject>("getInstance")
            .Call("onUserAgreed", JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField));
        PrivacyButtonController::InitializeSDK();
        Settle();
        return MakeNode("Ads")->AddComponent<RewardAdController>();
    }
};

// One way a showing can end: how the simulator is set, and what the handler and the log must show
// for it.
struct AdCase {
    const char* name;
    std::function<void(Video&)> configure;
    bool load;                   // LoadRewardAd before ShowAd
    // The exact number of calls counts too: a full view is told twice, {true, true}, while a video
    // closed without a reward is told once, {false}.
    std::vector<bool> results;   // what the handler hears, in order
    bool immediate;              // told before ShowAd returned, on the caller's thread
    std::vector<std::string> lines;  // logged, among others
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes, so it must stay in the namespace of AdCase.
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

// Each row changes a fresh InstantStore(), so rows do not affect one another. ShowBeforeLoad, for
// example, changes nothing and skips the load: ShowAd finds no ad and answers a single false on
// the spot.
const AdCase kAdCases[] = {
    {"FullView", [](Video& v) { v.user = Video::User::Watch; }, true, {true, true}, false,
     {"9 - 广告展示: True", "广告视频播放完成", "10 - 广告奖励回调: True", "11 - 广告关闭: True"}},
    {"Skip", [](Video& v) { v.user = Video::User::Skip; }, true, {false, false}, false,
     {"广告跳过", "11 - 广告关闭: True"}},
    {"CloseWithoutReward", [](Video& v) { v.user = Video::User::Close; }, true, {false}, false,
     {"9 - 广告展示: True", "11 - 广告关闭: True"}},
    {"NoFill", [](Video& v) { v.load = Video::Load::Empty; }, true, {false}, true,
     {"加载中", "7", "5", "广告加载失败: Msg=MMAdError{errorCode=40001, errorMessage='No ad loaded'}",
      "rewardAd字段为空"}},
    {"LoadError", [](Video& v) { v.load = Video::Load::Error; }, true, {false}, true,
     {"5", "广告加载失败: Msg=MMAdError{errorCode=-300, errorMessage='no fill'}", "rewardAd字段为空"}},
    {"ShowBeforeLoad", [](Video&) {}, false, {false}, true, {"rewardAd字段为空"}},
    {"ShowCallFails", [](Video& v) { v.showThrows = true; }, true, {false}, true,
     {"开始执行展示", "获取失败"}},
    {"VideoFailsToPlay", [](Video& v) { v.showError = true; }, true, {false, false}, false,
     {"广告展示错误: Msg=MMAdError{errorCode=-500, errorMessage='video failed to play'}", "11 - 广告关闭: True"}},
};

class AdOutcome : public RewardAdTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdOutcome, TellsTheHandlerWhatTheShowingEarned) {
    const AdCase& c = GetParam();
    StoreSimulatorSettings s = InstantStore();
    c.configure(s.rewardVideo);
    RewardAdController* ads = Start(s);
    if (c.load) {
        ads->LoadRewardAd();
        Settle();
    }
    Outcomes heard;
    ads->ShowAd(heard.Handler());
    // Only the immediate rows can be checked here. In the others the store answers from another
    // thread, so what has arrived by now depends on timing.
    if (c.immediate) {
        EXPECT_EQ(heard.Results(), c.results) << "told before ShowAd returned";
    }
    Settle();
    // For immediate rows this second look shows that nothing came late: NoFill must still hold
    // just {false}.
    EXPECT_EQ(heard.Results(), c.results);
    for (bool onCaller : heard.OnCaller()) EXPECT_EQ(onCaller, c.immediate);
    // Only presence is tested, so the order of a row's lines does not matter.
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
}

// The row's name becomes the last part of the test name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, AdOutcome, ::testing::ValuesIn(kAdCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardAdTest, LoadingSetsUpTheVideoAsTheStoreAsksAndLogsEachStep) {
    RewardAdController* ads = Start(InstantStore());
    ads->LoadRewardAd();
    Settle();
    EXPECT_TRUE(ads->rewardAd.Load());
    const auto events = sim->Record().Events();
    // Gives the arguments of the first event with that name. An event that is absent yields a text
    // no expectation matches, so the failure message says what was missing.
    auto argsOf = [&](const std::string& name) {
        for (const StoreEvent& e : events)
            if (e.name == name) return e.args;
        return std::string("(not called)");
    };
    EXPECT_EQ(argsOf("MMAdConfig.viewWidth"), "1080");
    EXPECT_EQ(argsOf("MMAdConfig.viewHeight"), "1920");
    EXPECT_EQ(argsOf("MMAdConfig.rewardCount"), "5");
    // The quotes are part of the search, so the id must be a whole string argument and not a piece
    // of a longer one.
    EXPECT_NE(argsOf("MMAdRewardVideo.<init>").find("\"3f1c2b9e8d7a4c6b5e0f1a2b3c4d5e6f\""), std::string::npos)
        << "the ad unit tag id comes from the store settings";
    // LinesAmong keeps log order and repeats, so a line that is missing, doubled or out of place
    // fails the comparison.
    EXPECT_EQ(LinesAmong({"广告正在加载", "///////00000000/////////", "2", "3", "4", "加载中", "6"}),
              (std::vector<std::string>{"广告正在加载", "///////00000000/////////", "2", "3", "4", "加载中", "6"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RewardAdTest, OneLoadShowsTheSameAdTwiceEachWithAFreshOutcome) {
    RewardAdController* ads = Start(InstantStore());
    ads->LoadRewardAd();
    Settle();
    // Taken before the first showing, so the comparison at the end can tell that showing neither
    // cleared nor replaced the ad.
    const JavaObject loaded = ads->rewardAd.Load();
    Outcomes first, second;
    ads->ShowAd(first.Handler());
    Settle();
    ads->ShowAd(second.Handler());
    Settle();
    // Read after both showings: had the second one also answered the first handler, this list
    // would hold more than two entries.
    EXPECT_EQ(first.Results(), (std::vector<bool>{true, true}));
    EXPECT_EQ(second.Results(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(ads->rewardAd.Load() == loaded);
    EXPECT_EQ(log.Count("8"), 2) << "a new interaction listener per showing";
}

TEST_F(RewardAdTest, ARewardReportedTwiceReachesTheHandlerEachTime) {
    StoreSimulatorSettings s = InstantStore();
    // The simulator delivers this callback twice, which turns the two answers of a full view into
    // three.
    s.duplicateCallbacks = {"onAdReward"};
    RewardAdController* ads = Start(s);
    ads->LoadRewardAd();
    Settle();
    Outcomes heard;
    ads->ShowAd(heard.Handler());
    Settle();
    // The caller counts one outcome per showing; this layer passes on what the store says.
    EXPECT_EQ(heard.Results(), (std::vector<bool>{true, true, true}));
}

TEST_F(RewardAdTest, AnAdThatNeverLoadsFailsTheShowingAtOnce) {
    StoreSimulatorSettings s = InstantStore();
    s.rewardVideo.load = Video::Load::Never;
    RewardAdController* ads = Start(s);
    ads->LoadRewardAd();
    Settle();
    Outcomes heard;
    ads->ShowAd(heard.Handler());
    // No Settle() stands between ShowAd and this check, so the answer must already be there when
    // ShowAd returns.
    EXPECT_EQ(heard.Results(), (std::vector<bool>{false}));
    EXPECT_TRUE(log.Contains("rewardAd字段为空"));
}

TEST_F(RewardAdTest, ALaterControllerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    RewardAdController* first = Start(InstantStore());
    EXPECT_EQ(RewardAdController::Instance(), first);
    EXPECT_TRUE(first->GetNode()->GetScene()->IsPersistent());
    // A Ref tests false once its node is destroyed; a raw pointer would keep the old address and
    // prove nothing.
    Ref<Node> second = MakeNode("MoreAds");
    second->AddComponent<RewardAdController>();
    Frame();
    EXPECT_FALSE(second) << "the second controller's object is destroyed";
    EXPECT_EQ(RewardAdController::Instance(), first);
    // The second controller logs this line as well, although it does not stay.
    EXPECT_EQ(log.Count("广告控制器初始化完成"), 2);
}

TEST_F(RewardAdTest, WithoutStoreSettingsLoadingIsLoggedAndNothingReachesTheStore) {
    RewardAdController* ads = Start(InstantStore());
    NoStoreSettings missing;
    // Start() has already made consent and ad set-up calls. Without clearing them the record could
    // not be empty at the end.
    sim->Record().Clear();
    ads->LoadRewardAd();
    EXPECT_TRUE(log.ContainsSubstring("Load reward ad error: "));
    EXPECT_TRUE(SdkCalls().empty());
}

}  // namespace
}  // namespace orrin::test
