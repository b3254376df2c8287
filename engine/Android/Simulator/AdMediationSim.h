#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Android/JavaObject.h"
#include "Android/JavaValue.h"

namespace orrin {

class SimClass;
class SimObject;
class StoreSimulator;

// The ad mediation SDK: MiMoNewSdk.init with its config builder, and the
// rewarded video (MMAdConfig, MMAdRewardVideo, the loaded MMRewardVideoAd,
// MMAdError). Loads and playback answer on the ad thread; the video plays
// as a dialog with a countdown, a skip button and a close button.
class AdMediationSim {
public:
    static constexpr const char* SdkClassName = "com.xiaomi.ad.mediation.mimonew.MiMoNewSdk";
    static constexpr const char* BuilderClassName = "com.xiaomi.ad.mediation.mimonew.MIMOAdSdkConfig$Builder";
    static constexpr const char* ConfigClassName = "com.xiaomi.ad.mediation.mimonew.MIMOAdSdkConfig";
    static constexpr const char* InitListener = "com.xiaomi.ad.mediation.internal.config.IMediationConfigInitListener";
    static constexpr const char* AdConfigClassName = "com.xiaomi.ad.mediation.MMAdConfig";
    static constexpr const char* ErrorClassName = "com.xiaomi.ad.mediation.MMAdError";
    static constexpr const char* RewardVideoClassName = "com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo";
    static constexpr const char* LoadListener =
        "com.xiaomi.ad.mediation.rewardvideoad.MMAdRewardVideo$RewardVideoAdListener";
    static constexpr const char* AdClassName = "com.xiaomi.ad.mediation.rewardvideoad.MMRewardVideoAd";
    static constexpr const char* InteractionListener =
        "com.xiaomi.ad.mediation.rewardvideoad.MMRewardVideoAd$RewardVideoAdInteractionListener";
    static constexpr const char* RewardClassName = "com.xiaomi.ad.mediation.rewardvideoad.MMAdReward";

    explicit AdMediationSim(StoreSimulator& sim);

private:
    // Ad thread only.
    struct Showing {
        uint64_t serial;
        JavaValue ad;
        JavaValue listener;
        uint64_t dialogId;
        uint64_t endTask;
        bool ended;
    };

    void Init(const JavaArgs& args);
    void Load(SimObject& video, const JavaArgs& args);
    void Show(const JavaValue& ad, const JavaValue& listener);
    void EndVideo(uint64_t serial);
    void Pressed(uint64_t serial, const std::string& button);
    JavaObject MakeError(int32_t code, const std::string& message) const;

    StoreSimulator& sim_;
    std::shared_ptr<SimClass> errorClass_;
    std::shared_ptr<SimClass> adClass_;
    std::shared_ptr<SimClass> rewardClass_;
    std::atomic<bool> initCalled_{false};
    std::optional<Showing> showing_;
    uint64_t nextSerial_ = 1;
};

}  // namespace orrin
