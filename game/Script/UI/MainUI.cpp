/*
 * Connects the panel's two buttons to the store bridge and supplies the handlers that receive the
 * answers. A click goes through OnLogin or OnAppExit to SDKAndroid, and the SDK later calls the
 * handler on its own thread. The handlers hold no pointer to the panel, so an answer may arrive
 * after it is destroyed.
 */
#include "Script/UI/MainUI.h"

#include <memory>
#include <string>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Script/SDK/SDKAndroid.h"

using namespace orrin;
using Xiaomi::GameSDK::IMiSDKExitCallback;
using Xiaomi::GameSDK::MiAccountInfo;

void MainUI::MyLoginCallback::FinishLoginProcess(int32_t code, const std::optional<MiAccountInfo>& account) {
    if (code != 0) {
        Log::Info("login failed");
    } else if (account) {
        Log::Info("login succeed: id=" + std::to_string(account->uid));
    } else {
        // Success without an account is a broken answer; nothing to show.
        Log::Warning("login succeed without an account");
    }
}

void MainUI::MyExitCallback::OnExit(int32_t code) {
    // Any code other than 10001 leaves the game running.
    if (code == IMiSDKExitCallback::ExitConfirmed) Application::Quit();
}

void MainUI::OnInit() {
    // The second argument marks the listener's owner, which lets OnDestroy remove it; the lambda
    // holds a bare this and must not outlive the panel.
    if (Button* b = btn_login.Get()) b->onClick.AddListener([this] { OnLogin(); }, this);
    if (Button* b = btn_exit.Get()) b->onClick.AddListener([this] { OnAppExit(); }, this);
}

void MainUI::OnDestroy() {
    if (Button* b = btn_login.Get()) b->onClick.RemoveListeners(this);
    if (Button* b = btn_exit.Get()) b->onClick.RemoveListeners(this);
}

void MainUI::OnLogin() {
    if (SDKAndroid* bridge = SDKAndroid::Instance()) bridge->OnStartLogin(std::make_shared<MyLoginCallback>());
}

void MainUI::OnAppExit() {
    if (SDKAndroid* bridge = SDKAndroid::Instance()) bridge->OnAppExit(std::make_shared<MyExitCallback>());
}
