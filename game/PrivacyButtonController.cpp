/*
 * Asks for consent and, on agreement, runs the store's start-up in a fixed order. OnCreate finds
 * the buttons and panel, then either hides the panel because consent is stored or listens for
 * taps. Agreeing saves the consent, hides the panel, walks through OnInitGame, OnShowPrivacy and
 * OnStartGame, and finally starts the ad mediation. The login answer comes back through
 * MyLoginCallback.
 */
#include "PrivacyButtonController.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "Android/JavaClass.h"
#include "Android/JavaObject.h"
#include "Android/OrrinPlayer.h"
#include "Android/StoreSettings.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/TextFormat.h"
#include "Core/World.h"
#include "Gameplay/Scripts/Gameplay.h"
#include "Script/StoreStartup.h"
#include "Storage/Prefs.h"

using namespace orrin;
using Xiaomi::GameSDK::IMiSDKLoginCallback;
using Xiaomi::GameSDK::MiAccountInfo;

namespace {
// Null when the node or its button is missing; the error is logged here, so callers just skip a
// null button.
Button* ButtonNamed(const char* name, const Object* context) {
    Node* node = World::Get().FindNode(name);
    Button* button = node ? node->GetComponent<Button>() : nullptr;
    if (!button) Log::Error(std::string("PrivacyButtonController: no button named ") + name, context);
    return button;
}
}  // namespace

PrivacyButtonController::InitCallback::InitCallback()
    : JavaProxy("com.xiaomi.ad.mediation.internal.config.IMediationConfigInitListener") {
    // Java calls are matched by these names, so they must equal the methods of the interface named
    // above.
    Bind("onSuccess", &InitCallback::onSuccess);
    Bind("onFailed", &InitCallback::onFailed);
}

void PrivacyButtonController::InitCallback::onSuccess() { Log::Info("SDK initialized successfully"); }

void PrivacyButtonController::InitCallback::onFailed(int32_t code) {
    Log::Error(FormatComposite("Initialization failed with code: {0}", code));
}

PrivacyButtonController::MyLoginCallback::MyLoginCallback(Gameplay* g) : gameplay(g) {}

void PrivacyButtonController::MyLoginCallback::FinishLoginProcess(int32_t code,
                                                                  const std::optional<MiAccountInfo>& account) {
    StoreStartup::HandLoginToMainThread(gameplay, code, account);
}

void PrivacyButtonController::OnCreate() {
    agreeButton.Reset(ButtonNamed("AgreeButton", this));
    disagreeButton.Reset(ButtonNamed("DisagreeButton", this));
    // A panel assigned in the scene wins; the search by name is the fallback.
    if (!privacyPanel) {
        privacyPanel.Reset(World::Get().FindNode("PrivacyPanel"));
        if (!privacyPanel) Log::Error("PrivacyPanel 未找到！", this);
    }
    // With consent from an earlier launch, no listeners are added and nothing of the store is
    // started from here.
    if (Prefs::GetInt(AgreedKey, 0) == 1) {
        if (privacyPanel) privacyPanel->SetActive(false);
        return;
    }
    if (Button* b = agreeButton.Get()) b->onClick.AddListener([this] { OnAgreeClicked(); }, this);
    if (Button* b = disagreeButton.Get()) b->onClick.AddListener([this] { OnDisagreeClicked(); }, this);
}

void PrivacyButtonController::OnDestroy() {
    if (Button* b = agreeButton.Get()) b->onClick.RemoveListeners(this);
    if (Button* b = disagreeButton.Get()) b->onClick.RemoveListeners(this);
}

void PrivacyButtonController::OnDisagreeClicked() { Application::Quit(); }

void PrivacyButtonController::OnAgreeClicked() {
    // On disk before anything of the store runs: a crash after this point
    // must not ask the player again, nor touch the store without consent.
    Prefs::SetInt(AgreedKey, 1);
    Prefs::Save();
    if (privacyPanel) privacyPanel->SetActive(false);
    OnInitGame();
    InitializeSDK();
}

void PrivacyButtonController::OnInitGame() {
    // A false from InitGame ends the chain here, without notice or login; OnAgreeClicked still
    // goes on to InitializeSDK.
    if (StoreStartup::InitGame(uiParent.Get())) OnShowPrivacy();
}

void PrivacyButtonController::OnShowPrivacy() {
    StoreStartup::ShowPrivacy();
    OnStartGame();
}

void PrivacyButtonController::OnStartGame() {
    if (!StoreStartup::BeginStartGame()) return;
    // The callback is built by a factory, so Gameplay::Instance is read when the factory runs, not
    // when the login is scheduled.
    StoreStartup::ScheduleLogin(this, [] { return std::make_shared<MyLoginCallback>(Gameplay::Instance); });
}

void PrivacyButtonController::InitializeSDK() {
    try {
        const StoreSettings* settings = StoreSettings::Get();
        // Thrown so that absent settings end in the same log line as a failing Java call.
        if (!settings) throw std::runtime_error("no store settings (settings/Store.json)");
        JavaObject activity = JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
        JavaObject builder("com.xiaomi.ad.mediation.mimonew.MIMOAdSdkConfig$Builder");
        builder.Call<JavaObject>("setDebug", true);
        JavaObject config = builder.Call<JavaObject>("build");
        // A normal return does not mean the mediation is ready; InitCallback logs the outcome.
        JavaClass("com.xiaomi.ad.mediation.mimonew.MiMoNewSdk")
            .CallStatic("init", activity, settings->appId, settings->packageId, config,
                        std::make_shared<InitCallback>());
    } catch (const std::exception& e) {
        Log::Error(std::string("Initialization failed: ") + e.what());
    }
}
