/*
 * Holds the store start-up as separate static steps that the caller strings together: InitGame,
 * ShowPrivacy, BeginStartGame, ScheduleLogin. The two steps returning bool tell the caller whether
 * to go on. The login's answer later enters through HandLoginToMainThread, which moves it from the
 * SDK's thread to the main one before any game object is touched. No state is kept here; each step
 * looks up the singletons again.
 */
#include "Script/StoreStartup.h"

#include <string>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Script/SDK/OrrinMainThreadDispatcher.h"
#include "Script/SDK/SDKAndroid.h"
#include "Script/UI/UIManager.h"
#include "Tween/Tweens.h"

using namespace orrin;
using Xiaomi::GameSDK::MiAccountInfo;

bool StoreStartup::InitGame(Node* uiParent) {
    Log::Info("OnInitGame: Starting game initialization.");
    SDKAndroid* sdk = SDKAndroid::Instance();
    if (!sdk) {
        Log::Error("OnInitGame: SDKAndroid.Instance is null!");
        return false;
    }
    // A bridge that could not start has logged why; nothing after it can work.
    if (!sdk->Init()) return false;
    Log::Info("OnInitGame: SDK initialization completed.");
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        Log::Error("OnInitGame: UIManager.Instance is null!");
        return false;
    }
    // Runs only after the bridge started, so a run without the store leaves the UI manager's
    // parent and panel list as they were.
    ui->Init(uiParent);
    Log::Info(std::string("OnInitGame: UIManager initialization completed with parent: ") +
              (uiParent ? uiParent->GetName() : std::string("null")));
    return true;
}

void StoreStartup::ShowPrivacy() {
    Log::Info("OnShowPrivacy: Displaying privacy agreement.");
    Log::Info("OnShowPrivacy: User agreed to privacy, notifying SDK.");
    if (SDKAndroid* sdk = SDKAndroid::Instance()) sdk->OnUserAgreed();
    Log::Info("OnShowPrivacy: Starting game after privacy agreement.");
}

bool StoreStartup::BeginStartGame() {
    Log::Info("OnStartGame: Starting game UI display.");
    // Checks only that the bridge object exists; whether its Init succeeded is tested later,
    // inside OnStartLogin.
    if (!SDKAndroid::Instance()) {
        Log::Error("OnStartGame: SDKAndroid.Instance is null!");
        return false;
    }
    Log::Info("OnStartGame: Waiting before calling OnStartLogin...");
    return true;
}

void StoreStartup::ScheduleLogin(const Object* owner, LoginCallbackFactory makeCallback) {
    Tweens::DelayedCall(1.0f, [makeCallback = std::move(makeCallback)] {
        Log::Info("OnStartGame: Delay finished, calling OnStartLogin.");
        // The bridge is looked up when the timer fires, not captured, since it could be gone after
        // the wait. The factory runs only if the bridge is there.
        if (SDKAndroid* sdk = SDKAndroid::Instance()) sdk->OnStartLogin(makeCallback());
        Log::Info("OnStartGame: OnStartLogin called.");
    }).SetTarget(owner);
}

void StoreStartup::HandLoginToMainThread(Ref<Gameplay> gameplay, int32_t code,
                                         const std::optional<MiAccountInfo>& account) {
    OrrinMainThreadDispatcher* dispatcher = OrrinMainThreadDispatcher::Instance();
    if (!dispatcher) {
        // The login request makes the dispatcher, so this is a login nobody asked for.
        Log::Error("OrrinMainThreadDispatcher is missing; login result " + std::to_string(code) + " dropped");
        return;
    }
    // Everything is captured by value because the account reference may be dead by the time the
    // main thread runs this.
    dispatcher->Enqueue([gameplay, code, account] {
        // The code is tested before the account, since a failure may carry one. Code 0 with uid 42
        // logs the uid and shows the panel; code 0 without an account only warns; code 5 with an
        // account is still an error.
        if (code != 0) {
            Log::Error("登录失败，错误码: " + std::to_string(code));
            return;
        }
        if (!account) {
            Log::Warning("The store reported a login without an account; the account panel stays hidden");
            return;
        }
        Log::Info("登录成功: uid=" + std::to_string(account->uid));
        // The Ref is resolved here, on the main thread, and reads null if the level controller
        // went away during the login.
        if (Gameplay* g = gameplay.Get()) g->ShowMainUI();
    });
}
