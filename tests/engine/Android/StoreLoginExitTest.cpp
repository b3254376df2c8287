/*
 * Checks how the simulator answers the store's login and exit calls: the code, the account, the
 * thread, and the dialog that may come first. A test starts the store with consent given, makes
 * the call with a recording listener, lets things settle, and then reads what was answered. Where
 * a dialog is up, the answer is held back until a button is pressed, either by the test or by the
 * simulated player in the settings. Further tests cover doubled answers, two logins at once and a
 * listener that throws.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include "engine/Android/StoreTestSupport.h"

namespace orrin::test {
namespace {

constexpr const char* kLoginListener = "com.xiaomi.gamecenter.sdk.OnLoginProcessListener";
constexpr const char* kExitListener = "com.xiaomi.gamecenter.sdk.OnExitListner";
// The form the record uses: the listener's name without its package, then the method.
constexpr const char* kLoginCallback = "OnLoginProcessListener.finishLoginProcess";

// Keeps the dialog's order, so comparing the result checks the order of the buttons as well as
// which ones there are.
std::vector<std::string> ButtonIds(const StoreDialog& d) {
    std::vector<std::string> ids;
    for (const StoreButton& b : d.buttons) ids.push_back(b.id);
    return ids;
}

struct LoginCase {
    const char* name;
    int32_t code;
    // Matters just for failures: the Success row has it false and still expects an account.
    bool accountOnFailure;
    bool expectAccount;
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class StoreLogin : public StoreTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(StoreLogin, AnswersOnTheGameCentreThreadWithTheSettingsOutcome) {
    const LoginCase& c = GetParam();
    StoreSimulatorSettings s = InstantSettings();
    s.login.code = c.code;
    s.login.accountOnFailure = c.accountOnFailure;
    // This is 2^53 + 1. Passed through a double it would come back as 9007199254740992, and the
    // comparison below would fail.
    s.login.uid = 9007199254740993;  // past 2^53: survives only as a real long
    // Text outside ASCII, so the name also tests the string conversion between C++ and Java.
    s.login.nikename = "消防员";
    StartAgreed(s);
    auto listener = Listen(kLoginListener);

    Sdk().Call("miLogin", Activity(), listener);
    Settle();

    const auto calls = listener->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "finishLoginProcess");
    EXPECT_NE(calls[0].thread, std::this_thread::get_id()) << "the SDK never answers on the main thread";
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(calls[0].args[0].AsInt(), c.code);
    const JavaObject account = calls[0].args[1].AsObject();
    // Has to match before the fields are read; the rows without an account skip the block below.
    ASSERT_EQ(static_cast<bool>(account), c.expectAccount);
    if (account) {
        EXPECT_EQ(account.Get<int64_t>("uid"), 9007199254740993);
        EXPECT_EQ(account.Get<std::string>("nikename"), "消防员");
        EXPECT_FALSE(account.Get<std::string>("sessionId").empty());
    }
    const auto events = sim->Record().Events();
    // Searches a local copy of the events, so the iterator stays valid for the checks that follow.
    const auto callback = std::find_if(events.begin(), events.end(),
                                       [](const StoreEvent& e) { return e.kind == StoreEventKind::Callback; });
    ASSERT_NE(callback, events.end());
    EXPECT_EQ(callback->name, kLoginCallback);
    // The listener can tell just that the thread is a different one; the record also holds its
    // name.
    EXPECT_EQ(callback->thread, StoreSimulator::GameCenterThreadName);
}

// The last row pairs a failure code with an account, so a game that looks at the account instead
// of the code would take it for a success.
INSTANTIATE_TEST_SUITE_P(Outcomes, StoreLogin,
                         ::testing::Values(LoginCase{"Success", 0, false, true},
                                           LoginCase{"FailureWithoutAccount", -102, false, false},
                                           LoginCase{"FailureWithAStrayAccount", -102, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, LoginDialogWaitsForThePlayersChoice) {
    StoreSimulatorSettings s = InstantSettings();
    s.login.dialog = true;
    // Nobody presses for the player, so the dialog is still open after Settle and the test can
    // read it.
    s.login.autoPress = StoreSimulatorSettings::Login::Press::None;
    StartAgreed(s);
    auto listener = Listen(kLoginListener);
    Sdk().Call("miLogin", Activity(), listener);
    Settle();

    const auto dialogs = sim->Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, StoreDialogKind::Login);
    EXPECT_EQ(dialogs[0].title, "小米账号登录");
    EXPECT_EQ(ButtonIds(dialogs[0]), (std::vector<std::string>{"login", "cancel"}));
    EXPECT_EQ(dialogs[0].messageArg, s.login.nikename);
    ExpectTheTablesWordTheDialogAsTheStoreDoes(dialogs[0]);
    EXPECT_TRUE(listener->Calls().empty()) << "nothing is answered before the player chooses";

    // A button the dialog does not have is turned down and leaves the dialog open, as the cancel
    // that follows shows.
    EXPECT_FALSE(sim->Press("exit"));
    EXPECT_TRUE(sim->Press("cancel"));
    EXPECT_FALSE(sim->Press("cancel")) << "the dialog is gone after one press";
    Settle();
    const auto calls = listener->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0].AsInt(), s.login.cancelCode);
    // Cancelling answers like a failure without an account: the code from the settings and a null.
    EXPECT_TRUE(calls[0].args[1].IsNull());
    EXPECT_TRUE(sim->Dialogs().empty());
}

TEST_F(StoreTest, SimulatedPlayerConfirmsTheLoginDialog) {
    StoreSimulatorSettings s = InstantSettings();
    s.login.dialog = true;
    s.login.autoPress = StoreSimulatorSettings::Login::Press::Login;
    StartAgreed(s);
    auto listener = Listen(kLoginListener);
    Sdk().Call("miLogin", Activity(), listener);
    Settle();
    ASSERT_EQ(listener->Calls().size(), 1u);
    // The simulated press goes the same way as a player's: one answer with code 0, and the dialog
    // is gone.
    EXPECT_EQ(listener->Calls()[0].args[0].AsInt(), 0);
    EXPECT_TRUE(sim->Dialogs().empty());
}

TEST_F(StoreTest, DuplicatedLoginCallbackArrivesTwice) {
    StoreSimulatorSettings s = InstantSettings();
    s.duplicateCallbacks = {"finishLoginProcess"};
    StartAgreed(s);
    auto listener = Listen(kLoginListener);
    Sdk().Call("miLogin", Activity(), listener);
    Settle();
    EXPECT_EQ(listener->Methods(), (std::vector<std::string>{"finishLoginProcess", "finishLoginProcess"}));
    // The repeat is recorded as a callback of its own, so the record agrees with what the listener
    // saw.
    EXPECT_EQ(sim->Record().Count(StoreEventKind::Callback, kLoginCallback), 2);
}

TEST_F(StoreTest, TwoPendingLoginsAreAnsweredEachOnItsOwn) {
    StoreSimulatorSettings s = InstantSettings();
    s.login.dialog = true;
    s.login.autoPress = StoreSimulatorSettings::Login::Press::None;
    StartAgreed(s);
    auto first = Listen(kLoginListener);
    auto second = Listen(kLoginListener);
    Sdk().Call("miLogin", Activity(), first);
    Sdk().Call("miLogin", Activity(), second);
    Settle();
    // The second request opens its own dialog on top of the first instead of replacing it or being
    // refused.
    ASSERT_EQ(sim->Dialogs().size(), 2u);

    EXPECT_TRUE(sim->Press("login"));  // the top dialog: the later request
    Settle();
    EXPECT_TRUE(first->Calls().empty());
    EXPECT_EQ(second->Calls().size(), 1u);
    // With the later dialog gone, the same press now reaches the first request.
    EXPECT_TRUE(sim->Press("login"));
    Settle();
    EXPECT_EQ(first->Calls().size(), 1u);
    // Still 1: the second press did not answer the later login again.
    EXPECT_EQ(second->Calls().size(), 1u);
}

// Stands for a game whose callback fails. It throws a plain C++ exception, which the simulator has
// to catch on its own thread.
class ThrowingListener : public JavaProxy {
public:
    ThrowingListener() : JavaProxy(kLoginListener) {}
    JavaValue Invoke(const std::string&, const JavaArgs&) override { throw std::runtime_error("boom"); }
};

TEST_F(StoreTest, ListenerThatThrowsIsLoggedAndTheStoreGoesOn) {
    StartAgreed(InstantSettings());
    Sdk().Call("miLogin", Activity(), std::make_shared<ThrowingListener>());
    Settle();
    EXPECT_TRUE(log.Contains("StoreSimulator: listener OnLoginProcessListener.finishLoginProcess threw: boom"));

    // A second login on the same store shows that the thread which answers outlived the exception.
    auto listener = Listen(kLoginListener);
    Sdk().Call("miLogin", Activity(), listener);
    Settle();
    EXPECT_EQ(listener->Calls().size(), 1u);
}

// The button id serves three ends: it is pressed in the dialog, names the test, and labels a
// failure.
struct ExitCase {
    const char* button;
    int32_t code;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.button; }

class StoreExit : public StoreTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(StoreExit, DialogAnswersTheButtonPressed) {
    StartAgreed(InstantSettings());
    auto listener = Listen(kExitListener);
    Sdk().Call("miAppExit", Activity(), listener);
    Settle();

    StoreOverlay overlay;
    sim->ReadOverlay(overlay);
    ASSERT_TRUE(overlay.hasDialog);
    EXPECT_EQ(overlay.dialog.kind, StoreDialogKind::Exit);
    EXPECT_EQ(overlay.dialog.message, "确定要退出游戏吗？");
    EXPECT_EQ(ButtonIds(overlay.dialog), (std::vector<std::string>{"exit", "stay"}));
    ExpectTheTablesWordTheDialogAsTheStoreDoes(overlay.dialog);
    EXPECT_TRUE(listener->Calls().empty()) << "the exit dialog waits for the player by default";

    // Names the dialog as well as the button, so the press cannot land on another dialog.
    EXPECT_TRUE(sim->Press(overlay.dialog.id, GetParam().button));
    Settle();
    const auto calls = listener->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "onExit");
    EXPECT_EQ(calls[0].args[0].AsInt(), GetParam().code);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    // Reads into the overlay that was filled before, so ReadOverlay has to clear hasDialog when no
    // dialog is left.
    sim->ReadOverlay(overlay);
    EXPECT_FALSE(overlay.hasDialog);
}

// Staying is answered through onExit too, with 10002, so a game has to check for 10001 before it
// quits.
INSTANTIATE_TEST_SUITE_P(Buttons, StoreExit, ::testing::Values(ExitCase{"exit", 10001}, ExitCase{"stay", 10002}),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace orrin::test
