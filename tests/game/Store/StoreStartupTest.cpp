/*
 * Plays the game's start-up from the first scene to the account panel, with the store simulator
 * behind it. Consent, given by a click or found in the preferences, starts the store and the ad
 * SDK; the login follows one real second later, and its answer is handled at the next frame. The
 * tests check the order of log lines and SDK calls along that path, then what reloads, the back
 * key, failed logins and missing settings do to it. Real time passes only through frames, so each
 * wait is a number of frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Application.h"
#include "Core/Time.h"
#include "Script/GameInitializer.h"
#include "Script/SDK/SDKAndroid.h"
#include "StoreStartupTest.h"

namespace orrin::test {
namespace {

// Compared with LinesAmong(), which drops other lines and keeps log order. The order here is
// therefore the required one, and each line has to appear exactly once.
const std::vector<std::string> kChainLines = {
    "OnInitGame: Starting game initialization.",
    "orrinPlayerClass : class com.orrin.player.OrrinPlayer",
    "sdkClass : class com.xiaomi.gamecenter.sdk.MiCommplatform",
    "OnInitGame: SDK initialization completed.",
    "OnShowPrivacy: Displaying privacy agreement.",
    "OnShowPrivacy: User agreed to privacy, notifying SDK.",
    "OnShowPrivacy: Starting game after privacy agreement.",
    "OnStartGame: Starting game UI display.",
    "OnStartGame: Waiting before calling OnStartLogin...",
    "OnStartGame: Delay finished, calling OnStartLogin.",
    "OnStartGame: OnStartLogin called.",
    "登录成功: uid=3150123456789012",
    "OnStartGame: MainUI displayed successfully.",
};

// Compared with the whole list of SDK calls, so an extra call fails as surely as a missing one.
// Consent has to come before the ad SDK is set up.
const std::vector<std::string> kCallsOnAgree = {
    "MiCommplatform.getInstance",           "MiCommplatform.onUserAgreed",
    "MIMOAdSdkConfig$Builder.<init>",       "MIMOAdSdkConfig$Builder.setDebug",
    "MIMOAdSdkConfig$Builder.build",        "MiMoNewSdk.init",
};

TEST_F(StoreStartupTest, FirstLaunchTouchesNothingOfTheStoreUntilTheAgreeClick) {
    UseStore();
    Launch();
    ASSERT_NE(PrivacyPanel(), nullptr);
    EXPECT_TRUE(PrivacyPanel()->ActiveSelf());
    // Three seconds are 60 frames of 0.05 s, well past the one-second login wait, so a start that
    // was merely delayed would show up too.
    RunReal(3.0);
    EXPECT_TRUE(SdkCalls().empty());
    // Refused calls are looked up under their own event kind, so an attempt the store turned down
    // fails the test as well.
    EXPECT_TRUE(sim->Record().Names(StoreEventKind::Refused).empty());
    EXPECT_FALSE(Prefs::HasKey("AgreedToPrivacy"));
}

TEST_F(StoreStartupTest, AgreeingStoresConsentThenStartsTheStoreAndLogsInOneRealSecondLater) {
    UseStore();
    Launch();
    // Counted after the launch, so the increase below comes from the click and not from the
    // scene's start.
    const int64_t commits = Prefs::CommitCount();
    Time::timeScale = 0;  // a paused game does not hold the login back
    Agree();
    EXPECT_EQ(Prefs::GetInt("AgreedToPrivacy"), 1);
    EXPECT_GT(Prefs::CommitCount(), commits) << "the consent is on disk before the store starts";
    EXPECT_FALSE(PrivacyPanel()->ActiveSelf());
    EXPECT_EQ(SdkCalls(), kCallsOnAgree);
    EXPECT_TRUE(log.Contains("OnInitGame: UIManager initialization completed with parent: Privacy"));

    // 0.95 s gives 19 frames and the 0.1 s below two more, so the login has to fall between 0.95 s
    // and 1.05 s after the click.
    RunReal(0.95);
    EXPECT_EQ(Calls("MiCommplatform.miLogin"), 0) << "not before one second";
    RunReal(0.1);
    EXPECT_EQ(Calls("MiCommplatform.miLogin"), 1);
    SettleAndFrame();
    Time::timeScale = 1;

    EXPECT_TRUE(AccountPanelShown());
    EXPECT_EQ(AccountPanel()->GetNode()->GetParent(), world().FindNode("Privacy"));
    EXPECT_EQ(LinesAmong(kChainLines), kChainLines);
    EXPECT_TRUE(log.Contains("SDK initialized successfully"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(StoreStartupTest, DisagreeingQuitsAndStoresNothing) {
    UseStore();
    Launch();
    Click("DisagreeButton");
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_FALSE(Prefs::HasKey("AgreedToPrivacy"));
    EXPECT_TRUE(SdkCalls().empty());
}

TEST_F(StoreStartupTest, TheBackKeyBeforeConsentLeavesWithoutAskingTheStore) {
    UseStore();
    Launch();
    BackKey();
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_TRUE(SdkCalls().empty());
}

TEST_F(StoreStartupTest, ASecondLaunchHidesThePanelAtOnceAndStartsTheStoreWithoutAClick) {
    Prefs::SetInt("AgreedToPrivacy", 1);
    UseStore();
    // Loads the scene by hand with one frame, where Launch() runs two, so the panel has to be
    // hidden by the first frame.
    engine->Scenes().Load("Gameplay");
    Frame();
    ASSERT_NE(PrivacyPanel(), nullptr);
    EXPECT_FALSE(PrivacyPanel()->ActiveSelf());
    auto* controller = world().FindFirstObjectOf<PrivacyButtonController>();
    ASSERT_NE(controller, nullptr);
    // With consent already stored the buttons are not wired, so a press could not start the store
    // a second time.
    EXPECT_EQ(controller->agreeButton->onClick.ListenerCount(), 0);
    EXPECT_EQ(controller->disagreeButton->onClick.ListenerCount(), 0);

    EXPECT_TRUE(GameInitializer::IsGameInitialized());
    EXPECT_EQ(SdkCalls(), kCallsOnAgree);
    RunReal(1.05);
    EXPECT_EQ(Calls("MiCommplatform.miLogin"), 1);
    SettleAndFrame();
    EXPECT_TRUE(AccountPanelShown());
    // The panel's parent depends on the path: UIRoot when consent was stored, Privacy when it came
    // from the click.
    EXPECT_EQ(AccountPanel()->GetNode()->GetParent(), world().FindNode("UIRoot"));
    EXPECT_EQ(LinesAmong(kChainLines), kChainLines);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(StoreStartupTest, ReloadsAfterAgreeingDoNotStartTheStoreAgain) {
    UseStore();
    Launch();
    Agree();
    RunReal(1.1);
    SettleAndFrame();
    for (int i = 0; i < 2; ++i) {
        Gameplay::Instance->Replay();
        Frames(3);
    }
    // Forty frames, longer than the login wait, so a second login scheduled by either reload would
    // have been made by now.
    RunReal(2.0);
    Settle();
    EXPECT_EQ(Calls("MiCommplatform.getInstance"), 1);
    EXPECT_EQ(Calls("MiCommplatform.onUserAgreed"), 1);
    EXPECT_EQ(Calls("MiMoNewSdk.init"), 1);
    EXPECT_EQ(Calls("MiCommplatform.miLogin"), 1);
}

// A button of the store's exit dialog and whether pressing it ends the game.
struct ExitCase {
    const char* button;
    bool quits;
};

class BackKeyExit : public StoreStartupTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(BackKeyExit, OpensTheStoresExitDialogWhoseConfirmationQuits) {
    // Stored consent is what makes the back key ask the store; before consent it quits at once,
    // without a dialog.
    Prefs::SetInt("AgreedToPrivacy", 1);
    UseStore();
    Launch();
    BackKey();
    Settle();
    StoreOverlay overlay;
    sim->ReadOverlay(overlay);
    ASSERT_TRUE(overlay.hasDialog);
    EXPECT_EQ(overlay.dialog.kind, StoreDialogKind::Exit);
    // Opening the dialog must not quit by itself; only the button pressed below decides.
    EXPECT_FALSE(Application::QuitRequested());

    ASSERT_TRUE(sim->Press(GetParam().button));
    SettleAndFrame();
    EXPECT_EQ(Application::QuitRequested(), GetParam().quits);
    EXPECT_TRUE(sim->Record().Names(StoreEventKind::Refused).empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, BackKeyExit, ::testing::Values(ExitCase{"exit", true}, ExitCase{"stay", false}),
                         [](const auto& info) { return std::string(info.param.button); });

// Whether the level is replayed between the login request and its answer.
enum class LoginTiming { Normal, AfterReload };

struct LoginCase {
    const char* name;
    int32_t code;
    // The simulator hands over an account even though the code means failure, so the game has to
    // judge by the code and not by the account's presence.
    bool accountOnFailure;
    LoginTiming timing;
    bool panelShown;
    const char* line;  // logged
};

// Makes GoogleTest name the row in its messages instead of dumping its bytes.
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

const LoginCase kLogins[] = {
    {"Success", 0, false, LoginTiming::Normal, true, "登录成功: uid=3150123456789012"},
    {"FailureWithoutAccount", -18006, false, LoginTiming::Normal, false, "登录失败，错误码: -18006"},
    {"FailureWithAccount", -102, true, LoginTiming::Normal, false, "登录失败，错误码: -102"},
    // The level controller that asked was replaced meanwhile: nothing is shown through it.
    {"SuccessAfterTheSceneReloaded", 0, false, LoginTiming::AfterReload, false, "登录成功: uid=3150123456789012"},
};

class LoginResult : public StoreStartupTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginResult, IsHandledOnTheMainThreadWithItsOwnOutcome) {
    const LoginCase& c = GetParam();
    Prefs::SetInt("AgreedToPrivacy", 1);
    StoreSimulatorSettings s = InstantStore();
    s.login.code = c.code;
    s.login.accountOnFailure = c.accountOnFailure;
    // The player answers the login dialog when the test says so.
    s.login.dialog = true;
    // The dialog stays open until Press("login"), which leaves room to replay the level while the
    // request is pending.
    s.login.autoPress = StoreSimulatorSettings::Login::Press::None;
    UseStore(s);
    Launch();
    // 22 frames, just past the one-second wait, so the login dialog is open by the time the store
    // has settled.
    RunReal(1.1);
    Settle();
    if (c.timing == LoginTiming::AfterReload) {
        Gameplay::Instance->Replay();
        Frames(3);
    }
    ASSERT_TRUE(sim->Press("login"));
    // Settle() and Frame() are kept apart here, unlike in SettleAndFrame(), to look at the log
    // after the store has answered but before the main thread has handled it.
    Settle();
    EXPECT_FALSE(log.Contains(c.line)) << "the answer waits for the main thread";
    Frame();
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(AccountPanelShown(), c.panelShown);
    // A failed login logs one error and no more, with or without an account.
    if (c.code != 0) {
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LoginResult, ::testing::ValuesIn(kLogins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreStartupTest, WithoutStoreSettingsTheGameRunsOnWithoutTheStore) {
    Resources::Load<NodeTemplate>("UI/PrivacyPanel");  // the scene's content is still there
    UseStore();
    // Comes after the panel template is loaded, because the data folder is empty from here on and
    // only cached resources can still be found.
    NoStoreSettings missing;
    Launch();
    Agree();
    RunReal(1.5);
    Settle();
    EXPECT_TRUE(log.ContainsSubstring("no usable store settings"));
    EXPECT_TRUE(log.ContainsSubstring("Initialization failed: "));
    EXPECT_TRUE(SdkCalls().empty());
    EXPECT_FALSE(AccountPanelShown());
    BackKey();
    EXPECT_TRUE(Application::QuitRequested()) << "no exit dialog to ask: the back key leaves";
}

TEST_F(StoreStartupTest, APrivacyControllerWithoutItsPanelReportsIt) {
    UseStore();
    MakeNode("Privacy")->AddComponent<PrivacyButtonController>();
    // No frame runs before these checks, so the controller has to report both problems while it is
    // being added.
    EXPECT_TRUE(log.Contains("PrivacyPanel 未找到！"));
    EXPECT_TRUE(log.Contains("PrivacyButtonController: no button named AgreeButton"));
}

}  // namespace
}  // namespace orrin::test
