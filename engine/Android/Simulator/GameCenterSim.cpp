/*
 * Simulates the account login and the exit prompt of the game-centre SDK. The constructor declares
 * the classes and one shared SDK object. A call from the game returns at once; its work is posted
 * to the game-centre thread, which may open a dialog, and the button press posts the answer back
 * to that same thread for delivery to the listener. The settings can press a button by themselves,
 * so a run needs no player.
 */
#include "Android/Simulator/GameCenterSim.h"

#include <fmt/format.h>

#include "Android/JavaException.h"
#include "Android/Simulator/SimObject.h"
#include "Android/Simulator/StoreSimulator.h"

namespace orrin {

namespace {
// Parameter matching lets null through for object parameters, so the bodies call this first to
// turn a null into the Java exception, before anything is posted. The call name goes into the
// message.
void RequireArgs(const JavaArgs& args, const char* call) {
    for (const JavaValue& a : args)
        if (a.IsNull()) throw JavaException(std::string("java.lang.NullPointerException: ") + call + " with a null argument");
}
}  // namespace

GameCenterSim::GameCenterSim(StoreSimulator& sim) : sim_(sim) {
    using P = SimParam;

    accountClass_ = sim.DefineClass(AccountClassName, {"java.io.Serializable"}, true);
    // The getters below read the same names that MakeAccount fills, so the spelling, nikename
    // included, must match in each place.
    accountClass_->Field("uid", JavaKind::Long)
        .Field("sessionId", JavaKind::String)
        .Field("nikename", JavaKind::String)
        .Method("getUid", {}, JavaKind::Long, [](SimObject* self, const JavaArgs&) { return self->Peek("uid"); })
        .Method("getSessionId", {}, JavaKind::String,
                [](SimObject* self, const JavaArgs&) { return self->Peek("sessionId"); })
        .Method("getNikename", {}, JavaKind::String,
                [](SimObject* self, const JavaArgs&) { return self->Peek("nikename"); })
        .ToStringWith([](const SimObject& self) {
            return fmt::format("MiAccountInfo{{uid={}, nikename='{}'}}", self.Peek("uid").AsLong(),
                               self.Peek("nikename").AsString());
        });

    auto platform = sim.DefineClass(ClassName, {}, true);
    // The body reads sdk_ when it is called, not when it is declared, so it can be registered
    // before sdk_ is assigned at the end of the constructor. Each call hands out the same object.
    platform->StaticMethod("getInstance", {}, JavaKind::Object, [this](SimObject*, const JavaArgs&) { return JavaValue(sdk_); })
        .Method("onUserAgreed", {P::Object("android.content.Context")}, JavaKind::Null,
                [this](SimObject*, const JavaArgs& args) {
                    RequireArgs(args, "onUserAgreed");
                    // This call is gated by Store and not by Consent: it is the one that records
                    // the agreement, so a Consent gate would refuse it until it had already
                    // succeeded.
                    sim_.SetUserAgreed();
                    return JavaValue();
                },
                SimGate::Store)
        .Method("miLogin", {P::Object("android.app.Activity"), P::Object(LoginListener)}, JavaKind::Null,
                [this](SimObject*, const JavaArgs& args) {
                    RequireArgs(args, "miLogin");
                    // When the Consent gate refuses the call, this body does not run, so no login
                    // starts here and the listener gets no finishLoginProcess from it.
                    StartLogin(args[1]);
                    return JavaValue();
                },
                SimGate::Consent)
        .Method("miAppExit", {P::Object("android.app.Activity"), P::Object(ExitListener)}, JavaKind::Null,
                [this](SimObject*, const JavaArgs& args) {
                    RequireArgs(args, "miAppExit");
                    StartExit(args[1]);
                    return JavaValue();
                },
                SimGate::Consent);
    sdk_ = JavaObject(platform->Make());
}

// Builds a new account object on each call, with the values the settings hold at that moment.
JavaObject GameCenterSim::MakeAccount() const {
    const auto& s = sim_.Settings().login;
    auto account = accountClass_->Make();
    account->Poke("uid", JavaValue(s.uid));
    account->Poke("sessionId", JavaValue(s.sessionId));
    account->Poke("nikename", JavaValue(s.nikename));
    return JavaObject(account);
}

// Returns before anything is answered. The listener is copied into each task and callback because
// the caller's argument list is gone by the time they run.
void GameCenterSim::StartLogin(const JavaValue& listener) {
    const auto& s = sim_.Settings().login;
    sim_.GameCenterThread().Post(sim_.Delay(s.delay), [this, listener] {
        const auto& s = sim_.Settings().login;
        if (!s.dialog) {
            // Without a dialog the login counts as confirmed, yet the result can still be a
            // failure, since AnswerLogin takes the code from the settings.
            AnswerLogin(listener, true);
            return;
        }
        StoreSimulator::DialogSpec d;
        d.view.kind = StoreDialogKind::Login;
        d.view.title = "小米账号登录";
        d.view.message = "欢迎回来，" + s.nikename;
        d.view.titleKey = "store.login.title";
        d.view.messageKey = "store.login.message";
        d.view.messageArg = s.nikename;
        // The first string of each pair is the id that onPress compares and autoPress sends;
        // changing one means changing all three.
        d.view.buttons = {{"login", "登录"}, {"cancel", "取消"}};
        d.onPress = [this, listener](const std::string& button) {
            const bool confirmed = button == "login";
            // Posting, even with no delay, delivers the answer on the game-centre thread whichever
            // thread the press came from. Any id other than "login" counts as a cancel.
            sim_.GameCenterThread().Post(0, [this, listener, confirmed] { AnswerLogin(listener, confirmed); });
        };
        const uint64_t id = sim_.OpenDialog(std::move(d));
        using Press = StoreSimulatorSettings::Login::Press;
        if (s.autoPress != Press::None) {
            // Both choices are string literals, so the bare pointer is still valid when the
            // delayed task uses it.
            const char* button = s.autoPress == Press::Login ? "login" : "cancel";
            sim_.GameCenterThread().Post(sim_.Delay(s.autoPressDelay), [this, id, button] { sim_.Press(id, button); });
        }
    });
}

// A cancel sends cancelCode and an empty account, even if cancelCode is 0. A confirmed login sends
// code, with an account when code is 0; with code -5, say, the account is filled only if
// accountOnFailure is set.
void GameCenterSim::AnswerLogin(const JavaValue& listener, bool confirmed) {
    const auto& s = sim_.Settings().login;
    const int32_t code = confirmed ? s.code : s.cancelCode;
    JavaObject account;
    if (confirmed && (code == 0 || s.accountOnFailure)) account = MakeAccount();
    sim_.Deliver(listener, LoginListener, "finishLoginProcess", {JavaValue(code), JavaValue(account)});
}

// Follows the same path as StartLogin, but a dialog is opened each time. It only reports the
// chosen code to the listener; ending the game is left to whoever receives onExit.
void GameCenterSim::StartExit(const JavaValue& listener) {
    const auto& s = sim_.Settings().exit;
    sim_.GameCenterThread().Post(sim_.Delay(s.delay), [this, listener] {
        const auto& s = sim_.Settings().exit;
        StoreSimulator::DialogSpec d;
        d.view.kind = StoreDialogKind::Exit;
        d.view.title = "退出游戏";
        d.view.message = "确定要退出游戏吗？";
        d.view.titleKey = "store.exit.title";
        d.view.messageKey = "store.exit.message";
        d.view.buttons = {{"exit", "退出"}, {"stay", "继续游戏"}};
        d.onPress = [this, listener](const std::string& button) {
            const auto& s = sim_.Settings().exit;
            // The code is picked at the moment of the press and carried by value into the posted
            // task. Any id other than "exit" means stay.
            const int32_t code = button == "exit" ? s.exitCode : s.stayCode;
            sim_.GameCenterThread().Post(
                0, [this, listener, code] { sim_.Deliver(listener, ExitListener, "onExit", {JavaValue(code)}); });
        };
        const uint64_t id = sim_.OpenDialog(std::move(d));
        using Press = StoreSimulatorSettings::Exit::Press;
        if (s.autoPress != Press::None) {
            const char* button = s.autoPress == Press::Exit ? "exit" : "stay";
            sim_.GameCenterThread().Post(sim_.Delay(s.autoPressDelay), [this, id, button] { sim_.Press(id, button); });
        }
    });
}

}  // namespace orrin
