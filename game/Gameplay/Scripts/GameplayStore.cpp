// The level controller's part in the store start-up: the consent chain it
// runs once per run on a launch with consent already given, the account
// panel after a login, and the back key's exit dialog.
#include <memory>
#include <optional>

#include "Core/Application.h"
#include "Core/Log.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "PrivacyButtonController.h"
#include "Script/GameInitializer.h"
#include "Script/SDK/IMiSDKExitCallback.h"
#include "Script/SDK/IMiSDKLoginCallback.h"
#include "Script/SDK/SDKAndroid.h"
#include "Script/StoreStartup.h"
#include "Script/UI/MainUI.h"
#include "Script/UI/UIManager.h"
#include "Storage/Prefs.h"

using namespace orrin;
using Xiaomi::GameSDK::IMiSDKExitCallback;
using Xiaomi::GameSDK::IMiSDKLoginCallback;
using Xiaomi::GameSDK::MiAccountInfo;

class Gameplay::MyLoginCallback : public IMiSDKLoginCallback {
public:
    explicit MyLoginCallback(Gameplay* g) : gameplay(g) {}
    void FinishLoginProcess(int32_t code, const std::optional<MiAccountInfo>& account) override {
        StoreStartup::HandLoginToMainThread(gameplay, code, account);
    }

    Ref<Gameplay> gameplay;
};

class Gameplay::MyExitCallback : public IMiSDKExitCallback {
public:
    // The store's thread: quitting is only a flag the frame loop reads.
    void OnExit(int32_t code) override {
        if (code == ExitConfirmed) Application::Quit();
    }
};

void Gameplay::StartStoreOnLaunch() {
    // A first launch waits for the privacy panel, whose "agree" starts the
    // store; the scene reloads after that find it running already.
    if (Prefs::GetInt(PrivacyButtonController::AgreedKey, 0) != 1) return;
    if (GameInitializer::IsGameInitialized()) return;
    if (SDKAndroid* bridge = SDKAndroid::Instance(); !bridge || bridge->IsInitialized()) return;
    GameInitializer::InitializeGame(*this);
    // Rewarded ads need the mediation started, as agreeing starts it.
    PrivacyButtonController::InitializeSDK();
}

void Gameplay::OnInitGame() {
    if (StoreStartup::InitGame(uiParent.Get())) OnShowPrivacy();
}

void Gameplay::OnShowPrivacy() {
    StoreStartup::ShowPrivacy();
    OnStartGame();
}

void Gameplay::OnStartGame() {
    if (!StoreStartup::BeginStartGame()) return;
    StoreStartup::ScheduleLogin(this, [this] { return std::make_shared<MyLoginCallback>(this); });
}

void Gameplay::ShowMainUI() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->OnShowUI<MainUI>();
    Log::Info("OnStartGame: MainUI displayed successfully.");
}

void Gameplay::OnAppExit() {
    SDKAndroid* bridge = SDKAndroid::Instance();
    if (bridge && bridge->IsInitialized()) {
        bridge->OnAppExit(std::make_shared<MyExitCallback>());
        return;
    }
    // Before consent, or with the store off, there is no exit dialog to ask:
    // the back key leaves the game, as declining the privacy panel does.
    Application::Quit();
}
