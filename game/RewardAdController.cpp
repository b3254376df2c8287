/*
 * Loads a rewarded video through Java proxies and reports the outcome of showing it to a handler.
 * LoadRewardAd starts a request whose listener puts the ad, or an empty object after a failure,
 * into rewardAd. ShowAd takes what is there, attaches a RewardAdInteraction carrying the handler,
 * and shows it. An ad must have been requested and have arrived before ShowAd is called; otherwise
 * the handler gets false at once.
 */
#include "RewardAdController.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "Android/JavaClass.h"
#include "Android/OrrinPlayer.h"
#include "Android/StoreSettings.h"
#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/World.h"
#include "Runtime/Engine.h"
#include "Scene/SceneManager.h"

using namespace orrin;

namespace {
const char* Present(const JavaObject& ad) { return ad ? "True" : "False"; }
}  // namespace

RewardAdController::RewardAdListener::RewardAdListener(RewardAdController* c)
    : JavaProxy("com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo$RewardVideoAdListener"), controller(c) {
    Bind("onRewardVideoAdLoaded", &RewardAdListener::onRewardVideoAdLoaded);
    Bind("onRewardVideoAdLoadError", &RewardAdListener::onRewardVideoAdLoadError);
    Log::Info("4");
}

void RewardAdController::RewardAdListener::onRewardVideoAdLoaded(JavaObject ad) {
    Log::Info("加载中");
    if (ad) {
        Log::Info("6");
        controller->rewardAd.Store(std::move(ad));
        return;
    }
    Log::Info("7");
    // A null ad is turned into an error and sent down the failure path, so logging and clearing
    // happen in one place.
    onRewardVideoAdLoadError(JavaObject("com.xiaomi.ad.mediation.MMAdError", int32_t{40001}, "No ad loaded"));
}

void RewardAdController::RewardAdListener::onRewardVideoAdLoadError(JavaObject error) {
    Log::Info("5");
    Log::Error("广告加载失败: Msg=" + error.ToString());
    // Clears an ad from an earlier load too, so after a failed load ShowAd reports false.
    controller->rewardAd.Store(JavaObject());
}

RewardAdController::RewardAdInteraction::RewardAdInteraction(Handler callback)
    : JavaProxy("com.xiaomi.ad.mediation.rewardvideoad.MMRewardVideoAd$RewardVideoAdInteractionListener"),
      _callback(std::move(callback)) {
    Bind("onAdShown", &RewardAdInteraction::onAdShown);
    Bind("onAdClicked", &RewardAdInteraction::onAdClicked);
    Bind("onAdError", &RewardAdInteraction::onAdError);
    Bind("onAdVideoComplete", &RewardAdInteraction::onAdVideoComplete);
    Bind("onAdClosed", &RewardAdInteraction::onAdClosed);
    Bind("onAdReward", &RewardAdInteraction::onAdReward);
    Bind("onAdVideoSkipped", &RewardAdInteraction::onAdVideoSkipped);
    Log::Info("8");
}

void RewardAdController::RewardAdInteraction::Report(bool result) const {
    if (_callback) _callback(result);
}

void RewardAdController::RewardAdInteraction::onAdShown(JavaObject ad) {
    Log::Info(std::string("9 - 广告展示: ") + Present(ad));
    // A showing starts unrewarded; onAdClosed reports whatever this flag holds by then.
    _isok = false;
}

void RewardAdController::RewardAdInteraction::onAdClicked(JavaObject) { Log::Info("广告已点击"); }

void RewardAdController::RewardAdInteraction::onAdVideoComplete(JavaObject) { Log::Info("广告视频播放完成"); }

void RewardAdController::RewardAdInteraction::onAdReward(JavaObject ad, JavaObject) {
    // Kept for onAdClosed, which runs later and has no reward argument: shown sets false, reward
    // sets true, and closing then reads true.
    _isok = true;
    Log::Info(std::string("10 - 广告奖励回调: ") + Present(ad));
    Report(true);
}

void RewardAdController::RewardAdInteraction::onAdVideoSkipped(JavaObject) {
    _isok = false;
    Log::Info("广告跳过");
    Report(false);
}

void RewardAdController::RewardAdInteraction::onAdError(JavaObject, JavaObject error) {
    if (error) Log::Error("广告展示错误: Msg=" + error.ToString());
    // Leaves _isok alone, so an error before any reward is followed by false at closing as well.
    Report(false);
}

void RewardAdController::RewardAdInteraction::onAdClosed(JavaObject ad) {
    Log::Info(std::string("11 - 广告关闭: ") + Present(ad));
    Report(_isok.load());
}

void RewardAdController::OnCreate() {
    Log::Info("广告控制器初始化完成");
    // The first controller stays; a later one destroys its whole node and returns before it could
    // replace instance_.
    if (instance_ && instance_.Get() != this) {
        Destroy(GetNode());
        return;
    }
    instance_.Reset(this);
    Engine::Get().Scenes().MarkPersistent(GetNode());
}

void RewardAdController::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the surviving controller.
    if (instance_.Get() == this) instance_.Reset();
}

JavaObject RewardAdController::GetActivity() {
    return JavaClass(OrrinPlayer::ClassName).GetStatic<JavaObject>(OrrinPlayer::ActivityField);
}

void RewardAdController::LoadRewardAd() {
    Log::Info("广告正在加载");
    try {
        const StoreSettings* settings = StoreSettings::Get();
        if (!settings) throw std::runtime_error("no store settings (settings/Store.json)");
        JavaObject activity = GetActivity();
        JavaObject config("com.xiaomi.ad.mediation.MMAdConfig");
        config.Call("setRewardVideoActivity", activity);
        config.Set("viewWidth", ViewWidth);
        config.Set("viewHeight", ViewHeight);
        config.Set("rewardCount", RewardCount);
        Log::Info("///////00000000/////////");
        JavaObject video("com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo", activity, settings->adUnitTagId);
        Log::Info("2");
        video.Call("onCreate");
        Log::Info("3");
        // The answer comes through the listener, which keeps a raw pointer to this controller; the
        // catch below covers just the request.
        video.Call("load", config, std::make_shared<RewardAdListener>(this));
    } catch (const std::exception& e) {
        Log::Error(std::string("Load reward ad error: ") + e.what());
    }
}

void RewardAdController::ShowAd(Handler handler) {
    // One local copy is used throughout, since a load may replace rewardAd on the SDK's thread
    // meanwhile.
    JavaObject ad = rewardAd.Load();
    if (!ad) {
        Log::Info("rewardAd字段为空");
        if (handler) handler(false);
        return;
    }
    try {
        JavaObject activity = GetActivity();
        Log::Info("开始执行展示");
        // The handler is copied, not moved, because the catch below may still need it.
        ad.Call("setInteractionListener", std::make_shared<RewardAdInteraction>(handler));
        ad.Call("showAd", activity);
    } catch (const std::exception& e) {
        Log::Info("获取失败");
        Log::Error(std::string("Show ad error: ") + e.what());
        if (handler) handler(false);
    }
}
