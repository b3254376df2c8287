#pragma once
#include <cstdint>
#include <optional>

#include "Android/JavaProxy.h"
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Script/SDK/IMiSDKLoginCallback.h"
#include "UI/Button.h"

class Gameplay;

// The consent panel of a first launch. The store must not be touched before
// the player agrees; agreeing stores the consent and starts the store: the
// bridge, the consent notice, the ad mediation and, a second later, the
// login. Disagreeing quits.
class PrivacyButtonController : public orrin::Behaviour {
public:
    static constexpr const char* AgreedKey = "AgreedToPrivacy";

    orrin::Ref<orrin::Node> uiParent;
    orrin::Ref<orrin::Button> agreeButton;
    orrin::Ref<orrin::Button> disagreeButton;
    orrin::Ref<orrin::Node> privacyPanel;

    // The ad mediation's answer to its start-up (logged only).
    class InitCallback : public orrin::JavaProxy {
    public:
        InitCallback();
        void onSuccess();
        void onFailed(int32_t code);
    };

    // Hands the login answer to the main thread for the level controller it holds.
    class MyLoginCallback : public Xiaomi::GameSDK::IMiSDKLoginCallback {
    public:
        explicit MyLoginCallback(Gameplay* gameplay);
        void FinishLoginProcess(int32_t code, const std::optional<Xiaomi::GameSDK::MiAccountInfo>& account) override;

        orrin::Ref<Gameplay> gameplay;
    };

    void OnAgreeClicked();
    void OnDisagreeClicked();
    void OnInitGame();
    void OnShowPrivacy();
    void OnStartGame();
    // Starts the ad mediation. Uses nothing of the panel, so the level
    // controller's start-up on a later launch runs it too.
    static void InitializeSDK();

    void OnCreate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "PrivacyButtonController"; }
    static void Describe(orrin::TypeBuilder<PrivacyButtonController>& b) {
        b.Field("uiParent", &PrivacyButtonController::uiParent);
        b.Field("privacyPanel", &PrivacyButtonController::privacyPanel);
        b.Method("OnAgreeClicked", &PrivacyButtonController::OnAgreeClicked);
        b.Method("OnDisagreeClicked", &PrivacyButtonController::OnDisagreeClicked);
    }
};
