/*
 * Plays the game's part against the store simulator's reward video and checks which callbacks come
 * back, in what order and with which ad or error. The fixture makes the load calls and leaves the
 * answer in one listener; the ad found there is then shown, and the show is answered into a second
 * listener. Tables vary the settings or leave out a load step, while the single tests press dialog
 * buttons, show an ad twice or make the show call throw. The store has to be started and agreed
 * before a load, and since callbacks arrive on another thread, a test waits before it reads a
 * listener.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "Android/JavaException.h"
#include "engine/Android/StoreTestSupport.h"

namespace orrin::test {
namespace {

constexpr const char* kAppId = "2882303761520123456";
constexpr const char* kPackageId = "com.kestrel.firefighter";
// 32 hex digits. The misuse table passes just the first 16 of them and expects the load to be
// refused for it.
constexpr const char* kTagId = "3f1c2b9e8d7a4c6b5e0f1a2b3c4d5e6f";
constexpr const char* kInitListener = "com.xiaomi.ad.mediation.internal.config.IMediationConfigInitListener";
// The $ is how Java's binary names join a nested type to its outer class, so it has to stay in the
// string.
constexpr const char* kLoadListener = "com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo$RewardVideoAdListener";
constexpr const char* kInteraction =
    "com.xiaomi.ad.mediation.rewardvideoad.MMRewardVideoAd$RewardVideoAdInteractionListener";

using Methods = std::vector<std::string>;
using User = StoreSimulatorSettings::RewardVideo::User;
using LoadResult = StoreSimulatorSettings::RewardVideo::Load;

// The steps the game takes before an ad can load; tests leave some out.
struct LoadSteps {
    bool init = true;
    bool create = true;
    std::string tagId = kTagId;
    bool configActivity = true;
};

// GoogleTest builds a new fixture for each test, so both listeners start out empty and calls[0] is
// the first answer of the test at hand.
class RewardVideoTest : public StoreTest {
protected:
    // The load steps the game takes, answered into `loadListener`.
    void Load(const LoadSteps& o = LoadSteps()) {
        const JavaObject activity = Activity();
        if (o.init) {
            JavaObject builder("com.xiaomi.ad.mediation.mimonew.MIMOAdSdkConfig$Builder");
            builder.Call("setDebug", true);
            JavaClass("com.xiaomi.ad.mediation.mimonew.MiMoNewSdk")
                .CallStatic("init", activity, kAppId, kPackageId, builder.Call<JavaObject>("build"),
                            Listen(kInitListener));
        }
        JavaObject config("com.xiaomi.ad.mediation.MMAdConfig");
        if (o.configActivity) config.Call("setRewardVideoActivity", activity);
        config.Set("viewWidth", 1080);
        config.Set("viewHeight", 1920);
        config.Set("rewardCount", 5);
        JavaObject video("com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo", activity, o.tagId);
        if (o.create) video.Call("onCreate");
        // Called even when a step above was left out: the simulator has to notice the gap itself
        // and answer with an error.
        video.Call("load", config, loadListener);
        Settle();
    }
    // Gives an empty object when nothing was answered, when the first answer was an error, or when
    // the load succeeded without an ad. Callers assert on the result before they use it.
    JavaObject LoadedAd() {
        // One copy serves both the check and the read, so the two see the same list although
        // callbacks are recorded from another thread.
        const auto calls = loadListener->Calls();
        if (calls.empty() || calls[0].method != "onRewardVideoAdLoaded") return {};
        return calls[0].args[0].AsObject();
    }
    void Show(const JavaObject& ad) {
        // Set before showAd, since onAdShown may come as soon as the show begins.
        ad.Call("setInteractionListener", interaction);
        ad.Call("showAd", Activity());
        Settle();
    }
    // For videos that play for real: waits only until the video is up.
    void StartShowing(const JavaObject& ad) {
        ad.Call("setInteractionListener", interaction);
        ad.Call("showAd", Activity());
        // A failed ASSERT leaves just this helper, not the test that called it, and it compiles
        // here because the helper returns void.
        ASSERT_TRUE(interaction->WaitForCalls(1));
    }

    // These initialisers run before the test body starts the store, so Listen has to work without
    // a running simulator.
    std::shared_ptr<RecordingListener> loadListener = Listen(kLoadListener);
    std::shared_ptr<RecordingListener> interaction = Listen(kInteraction);
};

struct ShowCase {
    const char* name;
    std::function<void(StoreSimulatorSettings::RewardVideo&)> configure;
    // Callback names the simulator is to deliver twice. A repeat follows its original directly:
    // with onAdReward listed, the second one comes before onAdClosed.
    std::vector<std::string> duplicate;
    Methods expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class RewardVideoOutcome : public RewardVideoTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(RewardVideoOutcome, InteractionCallbacksFollowTheSettings) {
    StoreSimulatorSettings s = InstantSettings();
    // Applied on top of the instant settings, so a row names just what it changes.
    GetParam().configure(s.rewardVideo);
    s.duplicateCallbacks = GetParam().duplicate;
    StartAgreed(s);
    Load();
    const JavaObject ad = LoadedAd();
    ASSERT_TRUE(ad);
    Show(ad);

    EXPECT_EQ(interaction->Methods(), GetParam().expected);
    for (const auto& call : interaction->Calls()) {
        EXPECT_NE(call.thread, std::this_thread::get_id()) << call.method;
        // Stops the test before args[0] would read past the end of an empty list.
        ASSERT_FALSE(call.args.empty());
        EXPECT_EQ(call.args[0].AsObject(), ad) << call.method << " names the ad that was shown";
    }
    // Holds for the error rows too, even the one whose callbacks end without onAdClosed.
    EXPECT_TRUE(sim->Dialogs().empty()) << "the video is gone once closed";
}

// Clicked and RewardTwice leave the user setting alone and still expect a completed, rewarded
// view, so they rest on the default player watching to the end.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardVideoOutcome,
    ::testing::Values(
        ShowCase{"FullView", [](auto& v) { v.user = User::Watch; }, {},
                 {"onAdShown", "onAdVideoComplete", "onAdReward", "onAdClosed"}},
        ShowCase{"Skip", [](auto& v) { v.user = User::Skip; }, {}, {"onAdShown", "onAdVideoSkipped", "onAdClosed"}},
        ShowCase{"CloseWithoutReward", [](auto& v) { v.user = User::Close; }, {}, {"onAdShown", "onAdClosed"}},
        ShowCase{"Clicked", [](auto& v) { v.click = true; }, {},
                 {"onAdShown", "onAdClicked", "onAdVideoComplete", "onAdReward", "onAdClosed"}},
        ShowCase{"PlaybackError", [](auto& v) { v.showError = true; }, {}, {"onAdError", "onAdClosed"}},
        ShowCase{"PlaybackErrorThatStaysOpen",
                 [](auto& v) {
                     v.showError = true;
                     // Takes away the onAdClosed that otherwise follows the error, which leaves a
                     // game waiting for it with onAdError alone.
                     v.closeAfterError = false;
                 },
                 {}, {"onAdError"}},
        ShowCase{"RewardTwice", [](auto&) {}, {"onAdReward"},
                 {"onAdShown", "onAdVideoComplete", "onAdReward", "onAdReward", "onAdClosed"}},
        ShowCase{"ClosedTwice", [](auto& v) { v.user = User::Skip; }, {"onAdClosed"},
                 {"onAdShown", "onAdVideoSkipped", "onAdClosed", "onAdClosed"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LoadCase {
    const char* name;
    LoadResult load;
    Methods expected;
    // Needed beside the callback name, because EmptyResult also answers onRewardVideoAdLoaded but
    // passes no ad.
    bool withAd;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class RewardVideoLoad : public RewardVideoTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RewardVideoLoad, LoadAnswersWithTheSettingsOutcome) {
    StoreSimulatorSettings s = InstantSettings();
    s.rewardVideo.load = GetParam().load;
    // Set for every row, though just the NoFill row expects to see the code and message in its
    // answer.
    s.rewardVideo.loadErrorCode = -300;
    s.rewardVideo.loadErrorMessage = "no fill";
    StartAgreed(s);
    Load();
    EXPECT_EQ(loadListener->Methods(), GetParam().expected);
    const auto calls = loadListener->Calls();
    // NeverLoads ends here, as it has no call to look into. If another row got no answer, the
    // comparison above has already failed it.
    if (calls.empty()) return;
    const JavaObject arg = calls[0].args[0].AsObject();
    // The argument is an ad for Fill and an error object for NoFill, so both expect true;
    // EmptyResult gives false || false and expects null.
    EXPECT_EQ(static_cast<bool>(arg), GetParam().withAd || GetParam().load == LoadResult::Error);
    if (GetParam().load == LoadResult::Error) {
        EXPECT_EQ(arg.ToString(), "MMAdError{errorCode=-300, errorMessage='no fill'}");
    }
    if (GetParam().withAd) {
        EXPECT_TRUE(arg.IsInstanceOf("com.xiaomi.ad.mediation.rewardvideoad.MMRewardVideoAd"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RewardVideoLoad,
                         ::testing::Values(LoadCase{"Fill", LoadResult::Fill, {"onRewardVideoAdLoaded"}, true},
                                           LoadCase{"EmptyResult", LoadResult::Empty, {"onRewardVideoAdLoaded"}, false},
                                           LoadCase{"NoFill", LoadResult::Error, {"onRewardVideoAdLoadError"}, false},
                                           LoadCase{"NeverLoads", LoadResult::Never, {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MisuseCase {
    const char* name;
    std::function<void(LoadSteps&)> change;
    int32_t code;
};

void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.name; }

class RewardVideoMisuse : public RewardVideoTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(RewardVideoMisuse, LoadFailsWhenAStepIsMissing) {
    StartAgreed(InstantSettings());
    // Starts with all steps in place and lets the row spoil one, so the code that comes back can
    // be tied to that step.
    LoadSteps o;
    GetParam().change(o);
    Load(o);
    const auto calls = loadListener->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "onRewardVideoAdLoadError");
    EXPECT_EQ(calls[0].args[0].AsObject().Get<int32_t>("errorCode"), GetParam().code);
}

// Each row breaks a single step, so the table pins one code per step but not which code wins when
// two are missing.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardVideoMisuse,
    ::testing::Values(MisuseCase{"MediationNotInitialised", [](auto& o) { o.init = false; }, -1001},
                      MisuseCase{"TagIdOfTheWrongShape", [](auto& o) { o.tagId = "3f1c2b9e8d7a4c6b"; }, -1002},
                      MisuseCase{"NotCreated", [](auto& o) { o.create = false; }, -1003},
                      MisuseCase{"ConfigWithoutActivity", [](auto& o) { o.configActivity = false; }, -1004}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardVideoTest, PlayerSkipsOnlyOnceTheVideoAllowsIt) {
    StoreSimulatorSettings s = InstantSettings();
    // Delays count in full here, so the load and mediation delays are set to 0 and just the video
    // runs in real time.
    s.delayScale = 1;
    s.rewardVideo.loadDelay = 0;
    s.rewardVideo.user = User::Wait;
    // Long enough that the video neither ends nor becomes skippable while the test runs; otherwise
    // the button checks would depend on the machine's speed.
    s.rewardVideo.videoSeconds = 100;
    s.rewardVideo.skippableAfter = 50;
    s.mediationInit.delay = 0;
    StartAgreed(s);
    Load();
    const JavaObject ad = LoadedAd();
    ASSERT_TRUE(ad);
    StartShowing(ad);

    StoreOverlay overlay;
    sim->ReadOverlay(overlay);
    ASSERT_TRUE(overlay.hasDialog);
    EXPECT_EQ(overlay.dialog.kind, StoreDialogKind::RewardedVideo);
    EXPECT_TRUE(overlay.dialog.hasCountdown);
    // Leaves a slow machine 10 of the 100 seconds between the start of the video and this read.
    // The upper bound includes 100 because hardly any time may have passed.
    EXPECT_GT(overlay.dialog.secondsLeft, 90.0f);
    EXPECT_LE(overlay.dialog.secondsLeft, 100.0f);
    ASSERT_EQ(overlay.dialog.buttons.size(), 1u) << "no skip button in the first 50 s";
    EXPECT_EQ(overlay.dialog.buttons[0].id, "close");
    // Pressing a button that is not offered reports false and changes nothing: the next line still
    // finds onAdShown alone.
    EXPECT_FALSE(sim->Press("skip"));
    EXPECT_EQ(interaction->Methods(), Methods{"onAdShown"});

    EXPECT_TRUE(sim->Press("close"));
    // The video's end was cancelled with it: the store goes quiet at once.
    ASSERT_TRUE(sim->WaitIdle(2.0));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // Closing early brings neither onAdReward nor onAdVideoSkipped.
    EXPECT_EQ(interaction->Methods(), (Methods{"onAdShown", "onAdClosed"}));
}

TEST_F(RewardVideoTest, PlayerPressesSkipOnAPlayingVideo) {
    StoreSimulatorSettings s = InstantSettings();
    s.delayScale = 1;
    s.rewardVideo.loadDelay = 0;
    s.mediationInit.delay = 0;
    s.rewardVideo.user = User::Wait;
    s.rewardVideo.videoSeconds = 100;
    // With 0 the skip button is there from the start, so the dialog has two buttons, skip first.
    s.rewardVideo.skippableAfter = 0;
    StartAgreed(s);
    Load();
    StartShowing(LoadedAd());
    const auto dialogs = sim->Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(dialogs[0].buttons.size(), 2u);
    EXPECT_EQ(dialogs[0].buttons[0].id, "skip");
    ExpectTheTablesWordTheDialogAsTheStoreDoes(dialogs[0]);
    EXPECT_TRUE(sim->Press(dialogs[0].id, "skip"));
    ASSERT_TRUE(sim->WaitIdle(2.0));
    // One press on skip brings both callbacks; the player does not have to close the video
    // afterwards.
    EXPECT_EQ(interaction->Methods(), (Methods{"onAdShown", "onAdVideoSkipped", "onAdClosed"}));
}

TEST_F(RewardVideoTest, AFinishedVideoSaysTheRewardIsGrantedUntilClosed) {
    StoreSimulatorSettings s = InstantSettings();
    s.delayScale = 1;
    s.rewardVideo.loadDelay = 0;
    s.mediationInit.delay = 0;
    s.rewardVideo.user = User::Wait;
    // Short enough to play out for real, so the test reaches the state after the reward.
    s.rewardVideo.videoSeconds = 0.2;
    StartAgreed(s);
    Load();
    StartShowing(LoadedAd());
    // With the player set to Wait the dialog stays up after the reward, which gives the test time
    // to read its text before it presses close.
    ASSERT_TRUE(interaction->WaitForCalls(3));  // shown, video complete, reward
    const auto dialogs = sim->Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].hasCountdown);
    EXPECT_EQ(dialogs[0].messageKey, "store.video.rewarded");
    ExpectTheTablesWordTheDialogAsTheStoreDoes(dialogs[0]);
    EXPECT_TRUE(sim->Press(dialogs[0].id, "close"));
    ASSERT_TRUE(sim->WaitIdle(2.0));
}

TEST_F(RewardVideoTest, ShowingTwiceAfterOneLoadShowsTheSameAd) {
    StartAgreed(InstantSettings());
    Load();
    const JavaObject ad = LoadedAd();
    ASSERT_TRUE(ad);
    Show(ad);
    Show(ad);
    const auto calls = interaction->Calls();
    // Counts just onAdShown, because the listener holds the callbacks of both shows in one list.
    int shown = 0;
    for (const auto& c : calls)
        if (c.method == "onAdShown") {
            ++shown;
            EXPECT_EQ(c.args[0].AsObject(), ad);
        }
    EXPECT_EQ(shown, 2);
    // The record names the listener without its package. A count of 2 means each show granted its
    // own reward, although there was one load.
    EXPECT_EQ(sim->Record().Count(StoreEventKind::Callback, "MMRewardVideoAd$RewardVideoAdInteractionListener.onAdReward"),
              2);
}

TEST_F(RewardVideoTest, ShowCallThatFailsThrowsToTheCaller) {
    StoreSimulatorSettings s = InstantSettings();
    s.rewardVideo.showThrows = true;
    StartAgreed(s);
    Load();
    const JavaObject ad = LoadedAd();
    ASSERT_TRUE(ad);
    // The listener is in place before the failing call, so its silence at the end shows that no
    // callback was sent, not that nobody was listening.
    ad.Call("setInteractionListener", interaction);
    EXPECT_THROW(ad.Call("showAd", Activity()), JavaException);
    Settle();
    EXPECT_TRUE(interaction->Calls().empty());
}

}  // namespace
}  // namespace orrin::test
