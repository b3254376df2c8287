/*
 * Checks the bridge between the game and the store SDK: opening it, passing consent, login and
 * exit requests on, and bringing the answers back to the game's callbacks. A test selects the
 * simulated store, calls Init(), then consents, asks and settles before it looks at what its
 * callback captured. The last tests leave out Init() or the store settings and check that no SDK
 * call is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Android/JavaObject.h"
#include "Core/Application.h"
#include "Script/SDK/MiAccountInfo.h"
#include "Script/SDK/SDKAndroid.h"
#include "StoreGameTest.h"

namespace orrin::test {
namespace {

using Xiaomi::GameSDK::IMiSDKExitCallback;
using Xiaomi::GameSDK::IMiSDKLoginCallback;
using Xiaomi::GameSDK::MiAccountInfo;

class CapturedLogin : public IMiSDKLoginCallback {
public:
    void FinishLoginProcess(int32_t c, const std::optional<MiAccountInfo>& a) override {
        // The answer arrives on a store thread, so the fields are written under the mutex that the
        // test takes before reading them.
        std::lock_guard lock(mutex);
        code = c;
        account = a;
        onMain = Application::IsMainThread();
        ++calls;
    }
    std::mutex mutex;
    int calls = 0;
    // The starting values of code and onMain are the opposite of what the test expects, 0 and
    // false, so an answer that never came cannot pass for a good one.
    int32_t code = 1;
    bool onMain = true;
    std::optional<MiAccountInfo> account;
};

class CapturedExit : public IMiSDKExitCallback {
public:
    void OnExit(int32_t c) override { code = c; }
    std::atomic<int32_t> code{0};
};

TEST_F(StoreGameTest, ParseOfNoObjectIsNothing) { EXPECT_FALSE(MiAccountInfo::parse(JavaObject()).has_value()); }

TEST_F(StoreGameTest, InitOpensTheActivityAndTheSdkAndLogsEach) {
    UseStore();
    SDKAndroid* bridge = SDKAndroid::Instance();
    // ASSERT ends the test here, since the checks below use the objects Init() opens.
    ASSERT_TRUE(bridge->Init());
    EXPECT_TRUE(bridge->activity == sim->Activity());
    EXPECT_TRUE(bridge->sdk);
    EXPECT_TRUE(log.Contains("orrinPlayerClass : class com.orrin.player.OrrinPlayer"));
    EXPECT_TRUE(log.Contains("activity : " + sim->Activity().ToString()));
    EXPECT_TRUE(log.Contains("sdkClass : class com.xiaomi.gamecenter.sdk.MiCommplatform"));
    EXPECT_TRUE(log.Contains("sdk : " + bridge->sdk.ToString()));
}

TEST_F(StoreGameTest, TheLoginAnswerCarriesTheAccountToTheGameOnTheStoresThread) {
    UseStore();
    SDKAndroid* bridge = SDKAndroid::Instance();
    ASSERT_TRUE(bridge->Init());
    bridge->OnUserAgreed();
    auto login = std::make_shared<CapturedLogin>();
    bridge->OnStartLogin(login);
    Settle();
    std::lock_guard lock(login->mutex);
    EXPECT_EQ(login->calls, 1);
    EXPECT_EQ(login->code, 0);
    // No frame has run since the request, so the bridge calls back directly on the store's thread.
    // A handler that touches the game has to move to the main thread itself.
    EXPECT_FALSE(login->onMain);
    ASSERT_TRUE(login->account.has_value());
    const auto& expected = sim->Settings().login;
    EXPECT_EQ(login->account->uid, expected.uid);
    EXPECT_EQ(login->account->sessionId, expected.sessionId);
    EXPECT_EQ(login->account->nikename, expected.nikename);
}

TEST_F(StoreGameTest, TheExitAnswerReachesTheGamesHandler) {
    StoreSimulatorSettings s = InstantStore();
    // The simulator presses the button of the exit dialog itself, so the test needs no Press().
    s.exit.autoPress = StoreSimulatorSettings::Exit::Press::Stay;
    UseStore(s);
    SDKAndroid* bridge = SDKAndroid::Instance();
    ASSERT_TRUE(bridge->Init());
    bridge->OnUserAgreed();
    auto exit = std::make_shared<CapturedExit>();
    bridge->OnAppExit(exit);
    Settle();
    EXPECT_EQ(exit->code.load(), s.exit.stayCode);
}

TEST_F(StoreGameTest, OperationsBeforeInitAreLoggedAndReachNothing) {
    UseStore();
    SDKAndroid* bridge = SDKAndroid::Instance();
    bridge->OnUserAgreed();
    bridge->OnStartLogin(std::make_shared<CapturedLogin>());
    bridge->OnAppExit(std::make_shared<CapturedExit>());
    Settle();
    EXPECT_TRUE(SdkCalls().empty());
    // One error for each of the three refused operations.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_FALSE(sim->UserAgreed());
}

TEST_F(StoreGameTest, InitWithoutStoreSettingsLeavesTheStoreOff) {
    UseStore();
    // Has to stand before Init() and outlive it, because the settings are missing only while this
    // object lives.
    NoStoreSettings missing;
    SDKAndroid* bridge = SDKAndroid::Instance();
    EXPECT_FALSE(bridge->Init());
    EXPECT_FALSE(bridge->IsInitialized());
    EXPECT_TRUE(log.ContainsSubstring("Store settings: "));
    EXPECT_TRUE(SdkCalls().empty());
}

}  // namespace
}  // namespace orrin::test
