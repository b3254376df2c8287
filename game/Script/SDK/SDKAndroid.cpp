/*
 * Talks to the store's Java SDK through two objects that Init fetches: the host activity and the
 * SDK instance. Each later operation first passes Ready, then makes its Java call inside a try
 * block that logs standard exceptions. Answers come back through the two proxy listeners, which
 * turn Java arguments into C++ ones and forward them to the game's handler on the calling thread.
 */
#include "Script/SDK/SDKAndroid.h"

#include <exception>
#include <string>

#include "Android/JavaClass.h"
#include "Android/OrrinPlayer.h"
#include "Android/StoreSettings.h"
#include "Core/Log.h"
#include "Script/SDK/OrrinMainThreadDispatcher.h"

using namespace orrin;
using Xiaomi::GameSDK::IMiSDKExitCallback;
using Xiaomi::GameSDK::IMiSDKLoginCallback;
using Xiaomi::GameSDK::MiAccountInfo;

SDKAndroid::SDKLoginCallback::SDKLoginCallback(std::shared_ptr<IMiSDKLoginCallback> callback)
    : JavaProxy("com.xiaomi.gamecenter.sdk.OnLoginProcessListener"), loginCallback(std::move(callback)) {
    // Binds the Java method name to the member that serves it; the string has to match the
    // listener interface's method exactly.
    Bind("finishLoginProcess", &SDKLoginCallback::finishLoginProcess);
}

void SDKAndroid::SDKLoginCallback::finishLoginProcess(int32_t code, JavaObject account) {
    // The account is parsed here, on the SDK's thread, so the handler gets a C++ copy and never
    // touches the Java object. A listener made with a null handler swallows the answer.
    if (loginCallback) loginCallback->FinishLoginProcess(code, MiAccountInfo::parse(account));
}

SDKAndroid::SDKExitCallback::SDKExitCallback(std::shared_ptr<IMiSDKExitCallback> cb)
    : JavaProxy("com.xiaomi.gamecenter.sdk.OnExitListner"), callback(std::move(cb)) {
    Bind("onExit", &SDKExitCallback::onExit);
}

void SDKAndroid::SDKExitCallback::onExit(int32_t code) {
    if (callback) callback->OnExit(code);
}

bool SDKAndroid::Init() {
    // The store layer starts here, so this is where missing store settings
    // turn it off (StoreSettings logs what is wrong with the file).
    if (!StoreSettings::Get()) {
        Log::Error("SDKAndroid: no usable store settings; the game runs without the store", this);
        return false;
    }
    try {
        JavaClass orrinPlayerClass(OrrinPlayer::ClassName);
        Log::Info("orrinPlayerClass : " + orrinPlayerClass.ToString());
        // The activity is fetched first because consent, login and exit all pass it as their first
        // argument.
        activity = orrinPlayerClass.GetStatic<JavaObject>(OrrinPlayer::ActivityField);
        Log::Info("activity : " + activity.ToString());
        JavaClass sdkClass(SdkClassName);
        Log::Info("sdkClass : " + sdkClass.ToString());
        sdk = sdkClass.CallStatic<JavaObject>("getInstance");
        Log::Info("sdk : " + sdk.ToString());
    } catch (const std::exception& e) {
        Log::Error(std::string("SDKAndroid.Init: ") + e.what(), this);
        // Both are emptied because the failure may come after the activity was set. An empty sdk
        // is what makes Ready and IsInitialized report false.
        activity = {};
        sdk = {};
        return false;
    }
    return true;
}

bool SDKAndroid::Ready(const char* operation) const {
    // The sdk object itself is the started flag, so there is no separate state to keep in step
    // with it.
    if (sdk) return true;
    Log::Error(std::string("SDKAndroid.") + operation + ": the store is not started (Init)", this);
    return false;
}

void SDKAndroid::OnUserAgreed() {
    if (!Ready("OnUserAgreed")) return;
    try {
        sdk.Call("onUserAgreed", activity);
    } catch (const std::exception& e) {
        Log::Error(std::string("SDKAndroid.OnUserAgreed: ") + e.what(), this);
    }
}

void SDKAndroid::OnStartLogin(std::shared_ptr<IMiSDKLoginCallback> callback) {
    if (!Ready("OnStartLogin")) return;
    // The answer is handed to this dispatcher from the SDK's thread, which
    // may only read it, never create it.
    OrrinMainThreadDispatcher::Instance();
    try {
        // The listener is shared with the Java call and in turn holds the game's handler, so the
        // handler lives as long as the listener does.
        sdk.Call("miLogin", activity, std::make_shared<SDKLoginCallback>(std::move(callback)));
    } catch (const std::exception& e) {
        Log::Error(std::string("SDKAndroid.OnStartLogin: ") + e.what(), this);
    }
}

void SDKAndroid::OnAppExit(std::shared_ptr<IMiSDKExitCallback> callback) {
    if (!Ready("OnAppExit")) return;
    try {
        sdk.Call("miAppExit", activity, std::make_shared<SDKExitCallback>(std::move(callback)));
    } catch (const std::exception& e) {
        Log::Error(std::string("SDKAndroid.OnAppExit: ") + e.what(), this);
    }
}
