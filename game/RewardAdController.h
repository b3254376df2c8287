#pragma once
#include <atomic>
#include <functional>

#include "Android/AtomicJavaObject.h"
#include "Android/JavaObject.h"
#include "Android/JavaProxy.h"
#include "Core/Component.h"
#include "Core/Object.h"
#include "Core/TypeRegistry.h"

// Loads and shows rewarded videos through the store's ad mediation and tells
// the caller, as yes or no, whether the player earned the reward. One lives
// for the whole run.
//
// The handler of ShowAd runs on the ad SDK's thread (except for the failures
// ShowAd itself reports) and may run twice for one showing: true at the
// reward and true again at closing, or false at a skip or error and false
// again at closing. Callers count one outcome per showing and hand their work
// to the main thread.
class RewardAdController : public orrin::Behaviour {
public:
    using Handler = std::function<void(bool)>;

    static constexpr int32_t ViewWidth = 1080;
    static constexpr int32_t ViewHeight = 1920;
    static constexpr int32_t RewardCount = 5;

    static RewardAdController* Instance() { return instance_.Get(); }

    // The last loaded ad: stored by the ad SDK's thread, read by ShowAd on
    // the main thread.
    orrin::AtomicJavaObject rewardAd;

    class RewardAdListener : public orrin::JavaProxy {
    public:
        explicit RewardAdListener(RewardAdController* controller);
        void onRewardVideoAdLoaded(orrin::JavaObject ad);
        void onRewardVideoAdLoadError(orrin::JavaObject error);

        // Lives for the run; the store's threads stop before it goes.
        RewardAdController* controller;
    };

    class RewardAdInteraction : public orrin::JavaProxy {
    public:
        explicit RewardAdInteraction(Handler callback);
        void onAdShown(orrin::JavaObject ad);
        void onAdClicked(orrin::JavaObject ad);
        void onAdError(orrin::JavaObject ad, orrin::JavaObject error);
        void onAdVideoComplete(orrin::JavaObject ad);
        void onAdClosed(orrin::JavaObject ad);
        void onAdReward(orrin::JavaObject ad, orrin::JavaObject reward);
        void onAdVideoSkipped(orrin::JavaObject ad);

        Handler _callback;
        std::atomic<bool> _isok{false};

    private:
        void Report(bool result) const;
    };

    // Starts loading one ad and returns at once.
    void LoadRewardAd();
    // True to the handler for a rewarded view, false otherwise.
    void ShowAd(Handler handler);
    static orrin::JavaObject GetActivity();

    void OnCreate() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "RewardAdController"; }
    static void Describe(orrin::TypeBuilder<RewardAdController>& b) { b.Method("LoadRewardAd", &RewardAdController::LoadRewardAd); }

private:
    static inline orrin::Ref<RewardAdController> instance_;
};
