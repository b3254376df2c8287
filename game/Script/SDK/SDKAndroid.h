#pragma once
#include <cstdint>
#include <memory>

#include "Android/JavaObject.h"
#include "Android/JavaProxy.h"
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"
#include "Script/SDK/IMiSDKExitCallback.h"
#include "Script/SDK/IMiSDKLoginCallback.h"

// The game's one way into the store's game-centre SDK. It opens the host
// activity and the SDK object once (Init), then forwards consent, login and
// exit, wrapping the game's handlers in listeners the SDK calls on its own
// threads.
//
// Nothing here throws into the caller: the callers are button clicks and
// frame hooks, so a failing call into the Java side is logged and dropped.
class SDKAndroid : public Singleton<SDKAndroid> {
public:
    static constexpr const char* SdkClassName = "com.xiaomi.gamecenter.sdk.MiCommplatform";

    orrin::JavaObject activity;
    orrin::JavaObject sdk;

    // The login listener the SDK calls back.
    class SDKLoginCallback : public orrin::JavaProxy {
    public:
        explicit SDKLoginCallback(std::shared_ptr<Xiaomi::GameSDK::IMiSDKLoginCallback> callback);
        void finishLoginProcess(int32_t code, orrin::JavaObject account);

        std::shared_ptr<Xiaomi::GameSDK::IMiSDKLoginCallback> loginCallback;
    };

    // The exit-dialog listener the SDK calls back.
    class SDKExitCallback : public orrin::JavaProxy {
    public:
        explicit SDKExitCallback(std::shared_ptr<Xiaomi::GameSDK::IMiSDKExitCallback> callback);
        void onExit(int32_t code);

        std::shared_ptr<Xiaomi::GameSDK::IMiSDKExitCallback> callback;
    };

    // Opens the activity and the SDK object. False when the store cannot be
    // reached (no store settings, or the Java side lacks a class): the game
    // then runs without the store and the operations below only log.
    bool Init();
    // Init succeeded in this run.
    bool IsInitialized() const { return static_cast<bool>(sdk); }

    void OnUserAgreed();
    void OnStartLogin(std::shared_ptr<Xiaomi::GameSDK::IMiSDKLoginCallback> callback);
    void OnAppExit(std::shared_ptr<Xiaomi::GameSDK::IMiSDKExitCallback> callback);

    const char* TypeName() const override { return "SDKAndroid"; }
    static void Describe(orrin::TypeBuilder<SDKAndroid>&) {}

private:
    bool Ready(const char* operation) const;
};
