/*
 * Gathers static helpers for node layers, random values and Android toasts, plus an instance
 * method that registers for push with ids read at construction. A toast goes through InitPlugin,
 * which first drops Java objects left from an earlier engine run and then fills the shared statics
 * once per run. Toast and Start catch and log exceptions, while InitPlugin lets them through.
 */
#include "Manager/Utils.h"

#include <cmath>
#include <exception>
#include <memory>

#include "Android/JavaRunnable.h"
#include "Android/OrrinPlayer.h"
#include "Android/StoreSettings.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Random.h"
#include "Manager/EngineGeneration.h"

using namespace orrin;

namespace kestrel {

Utils::Utils() {
    if (const StoreSettings* s = StoreSettings::Get()) {
        appId = s->appId;
        appKey = s->appKey;
    }
}

void Utils::SetLayerRecursively(Node* object, int newLayer) {
    if (!object) return;
    object->SetLayer(newLayer);
    for (int i = 0; i < object->ChildCount(); ++i) SetLayerRecursively(object->GetChild(i), newLayer);
}

int Utils::RandomSign() {
    return Random::Range(0, 2) == 0 ? -1 : 1;
}

Vec2 Utils::RandomWithinTriangle(const std::vector<Vec2>& t) {
    if (t.size() < 3) return Vec2(0.0f);
    const float u = Random::Range(0.0f, 1.0f);
    const float v = Random::Range(0.0f, 1.0f);
    // The three weights add up to 1, so the point stays in the triangle. The square root offsets
    // its widening away from t[0]; with plain u, points would crowd there. For u = 0.25 and v =
    // 0.5, r is 0.5 and the weights are 0.5, 0.25 and 0.25.
    const float r = std::sqrt(u);
    return (1.0f - r) * t[0] + r * (1.0f - v) * t[1] + r * v * t[2];
}

Vec2 Utils::Vector3XZ(Vec3 v) {
    return Vec2(v.x, v.z);
}

void Utils::ForgetEarlierRun() {
    const uint64_t run = EngineGeneration::Current();
    if (run == run_) return;
    run_ = run;
    PluginReady = false;
    plugin = {};
    orrinPlayer.reset();
    activity = {};
}

void Utils::InitPlugin() {
    ForgetEarlierRun();
    if (PluginReady) return;
    orrinPlayer.emplace(OrrinPlayer::ClassName);
    activity = orrinPlayer->GetStatic<JavaObject>(OrrinPlayer::ActivityField);
    plugin = JavaObject("com.pellard.utilslibrary.Utils");
    plugin.Call("SetActivity", activity);
    // Set last, so that an exception above leaves it false and the next call tries again.
    PluginReady = true;
}

void Utils::Toast(const std::string& message) {
    try {
        InitPlugin();
        if (!activity) return;
        JavaClass toast("android.widget.Toast");
        JavaObject context = activity;
        // The lambda holds copies, since it may run after this function has returned.
        activity.Call("runOnUiThread", JavaRunnable::Make([toast, context, message] {
                          toast.CallStatic<JavaObject>("makeText", context, message, int32_t{0}).Call("show");
                      }));
    } catch (const std::exception& e) {
        Log::Error(std::string("Toast: ") + e.what());
    }
}

void Utils::Start() {
    Log::Info("小米推送注册开始！");
    if (!MobilePlatform) return;
    try {
        JavaObject host = JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
        JavaClass("com.xiaomi.mipush.sdk.MiPushClient").CallStatic("registerPush", host, appId, appKey);
    } catch (const std::exception& e) {
        Log::Error(std::string("registerPush: ") + e.what());
        return;
    }
    Log::Info("小米推送注册成功！");
}

}  // namespace kestrel
