#pragma once
#include <cstdint>
#include <optional>

#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Script/SDK/IMiSDKExitCallback.h"
#include "Script/SDK/IMiSDKLoginCallback.h"
#include "Script/UI/BaseUI.h"
#include "UI/Button.h"

// The store account panel, shown once a login succeeded: log in again, or
// leave through the store's exit dialog.
class MainUI : public BaseUI {
public:
    // The UIManager's name for this panel and the template's resource name.
    static constexpr const char* ClassName = "MainUI";

    orrin::Ref<orrin::Button> btn_login;
    orrin::Ref<orrin::Button> btn_exit;

    // Runs on the SDK's thread and only logs.
    class MyLoginCallback : public Xiaomi::GameSDK::IMiSDKLoginCallback {
    public:
        void FinishLoginProcess(int32_t code, const std::optional<Xiaomi::GameSDK::MiAccountInfo>& account) override;
    };
    // Runs on the SDK's thread; a confirmed exit quits.
    class MyExitCallback : public Xiaomi::GameSDK::IMiSDKExitCallback {
    public:
        void OnExit(int32_t code) override;
    };

    void OnInit() override;
    void OnLogin();
    void OnAppExit();

    void OnDestroy() override;

    const char* TypeName() const override { return "MainUI"; }
    static void Describe(orrin::TypeBuilder<MainUI>& b) {
        b.Field("btn_login", &MainUI::btn_login);
        b.Field("btn_exit", &MainUI::btn_exit);
        b.Method("OnLogin", &MainUI::OnLogin);
        b.Method("OnAppExit", &MainUI::OnAppExit);
    }
};
