/*
 * Checks that store calls which need the player's consent are refused before the privacy notice is
 * agreed to and go through afterwards. Each table row wraps one such call; the test makes it once
 * before onUserAgreed and once after, then compares the listener, the log and the simulator's
 * record. A separate test covers fetching the SDK and giving the consent itself, which must work
 * without consent.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>

#include "engine/Android/StoreTestSupport.h"

namespace orrin::test {
namespace {

constexpr const char* kAppId = "2882303761520123456";
constexpr const char* kAppKey = "5712012345678";
constexpr const char* kPackageId = "com.kestrel.firefighter";
constexpr const char* kTagId = "3f1c2b9e8d7a4c6b5e0f1a2b3c4d5e6f";

// One store SDK call the game may make, with the listener it answers and
// the first answer expected once the player agreed.
struct GatedCall {
    // Also becomes the test's name, once its dot is replaced.
    const char* name;  // as the record and the refusal name it
    const char* listener;
    // Gets the fixture as well, so that a row can create further listeners, as the load row does.
    std::function<void(StoreTest&, const JavaObject& activity, const std::shared_ptr<RecordingListener>&)> call;
    const char* answer;  // "" when the call has no listener to answer
};

void PrintTo(const GatedCall& c, std::ostream* os) { *os << c.name; }

// Runs getInstance on each use, and the record lists it as an SDK call. A test that compares the
// whole list has to keep the object instead.
JavaObject Sdk() { return JavaClass("com.xiaomi.gamecenter.sdk.MiCommplatform").CallStatic<JavaObject>("getInstance"); }

JavaObject NewVideo(const JavaObject& activity) {
    return JavaObject("com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo", activity, kTagId);
}

JavaObject NewConfig(const JavaObject& activity) {
    JavaObject config("com.xiaomi.ad.mediation.MMAdConfig");
    config.Call("setRewardVideoActivity", activity);
    return config;
}

void InitMediation(const JavaObject& activity, const std::shared_ptr<RecordingListener>& listener) {
    JavaObject builder("com.xiaomi.ad.mediation.mimonew.MIMOAdSdkConfig$Builder");
    builder.Call("setDebug", true);
    JavaClass("com.xiaomi.ad.mediation.mimonew.MiMoNewSdk")
        .CallStatic("init", activity, kAppId, kPackageId, builder.Call<JavaObject>("build"), listener);
}

const GatedCall kGatedCalls[] = {
    {"MiCommplatform.miLogin", "com.xiaomi.gamecenter.sdk.OnLoginProcessListener",
     [](StoreTest&, const JavaObject& a, const auto& l) { Sdk().Call("miLogin", a, l); }, "finishLoginProcess"},
    {"MiCommplatform.miAppExit", "com.xiaomi.gamecenter.sdk.OnExitListner",
     [](StoreTest&, const JavaObject& a, const auto& l) { Sdk().Call("miAppExit", a, l); }, "onExit"},
    {"MiMoNewSdk.init", "com.xiaomi.ad.mediation.internal.config.IMediationConfigInitListener",
     [](StoreTest&, const JavaObject& a, const auto& l) { InitMediation(a, l); }, "onSuccess"},
    {"MMAdRewardVideo.onCreate", "", [](StoreTest&, const JavaObject& a, const auto&) { NewVideo(a).Call("onCreate"); },
     ""},
    {"MMAdRewardVideo.load", "com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo$RewardVideoAdListener",
     [](StoreTest& t, const JavaObject& a, const auto& l) {
         // Everything load needs, so only consent decides.
         InitMediation(a, t.Listen(
                              "com.xiaomi.ad.mediation.internal.config.IMediationConfigInitListener"));
         // The init above answers into a listener of its own. Had it used l, its onSuccess would
         // be counted as an answer to load, and the test allows just one.
         JavaObject video = NewVideo(a);
         video.Call("onCreate");
         video.Call("load", NewConfig(a), l);
     },
     "onRewardVideoAdLoaded"},
    {"MiPushClient.registerPush", "",
     [](StoreTest&, const JavaObject& a, const auto&) {
         JavaClass("com.xiaomi.mipush.sdk.MiPushClient").CallStatic("registerPush", a, kAppId, kAppKey);
     },
     ""},
};

class StoreConsent : public StoreTest, public ::testing::WithParamInterface<GatedCall> {};

TEST_P(StoreConsent, CallBeforeTheNoticeIsRefusedAndNeverAnswered) {
    const GatedCall& c = GetParam();
    StoreSimulatorSettings settings = InstantSettings();
    // The exit dialog waits for a player by default, so without this press miAppExit would stay
    // unanswered after consent.
    settings.exit.autoPress = StoreSimulatorSettings::Exit::Press::Exit;
    // Plain Start leaves the notice unanswered, which the first half of the test depends on.
    Start(settings);
    const JavaObject activity = Activity();
    auto listener = Listen(c.listener[0] ? c.listener : "java.lang.Object");

    c.call(*this, activity, listener);
    Settle();
    EXPECT_TRUE(listener->Calls().empty());
    EXPECT_TRUE(sim->Record().Has(StoreEventKind::Refused, c.name));
    EXPECT_TRUE(log.Contains(std::string("StoreSimulator: refused ") + c.name +
                             ": the player has not agreed to the privacy policy yet (onUserAgreed)"));
    const auto before = sim->Record().SdkCalls();
    // A refused call is recorded as Refused but is missing from SdkCalls, so the count after
    // consent starts from 0.
    EXPECT_EQ(std::count(before.begin(), before.end(), c.name), 0);
    // Makes sure the start did not agree on the player's behalf, which would make the refusal
    // above meaningless.
    EXPECT_EQ(std::count(before.begin(), before.end(), "MiCommplatform.onUserAgreed"), 0);

    Sdk().Call("onUserAgreed", activity);
    EXPECT_TRUE(sim->UserAgreed());
    // Uses the same listener again, so a late answer to the refused call would show up as a second
    // one and fail the size check below.
    c.call(*this, activity, listener);
    Settle();
    const auto after = sim->Record().SdkCalls();
    // Exactly 1: the accepted call is counted, and the refused one was not kept back and run after
    // consent.
    EXPECT_EQ(std::count(after.begin(), after.end(), c.name), 1);
    if (c.answer[0]) {
        ASSERT_EQ(listener->Methods().size(), 1u);
        EXPECT_EQ(listener->Methods()[0], c.answer);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGatedCall, StoreConsent, ::testing::ValuesIn(kGatedCalls),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest takes just letters, digits and underscores here:
                             // MiCommplatform.miLogin becomes MiCommplatform_miLogin.
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

TEST_F(StoreTest, GettingTheSdkAndTheConsentNoticeNeedNoConsent) {
    Start(InstantSettings());
    const JavaObject sdk = Sdk();
    ASSERT_TRUE(sdk);
    EXPECT_FALSE(sim->UserAgreed());
    sdk.Call("onUserAgreed", Activity());
    EXPECT_TRUE(sim->UserAgreed());
    // Compares the whole list in order, so an SDK call made behind the test's back, by Activity()
    // for one, would fail it.
    EXPECT_EQ(sim->Record().SdkCalls(),
              (std::vector<std::string>{"MiCommplatform.getInstance", "MiCommplatform.onUserAgreed"}));
    EXPECT_TRUE(sim->Record().Names(StoreEventKind::Refused).empty());
}

}  // namespace
}  // namespace orrin::test
