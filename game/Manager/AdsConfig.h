#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Storage/JsonRecord.h"

// The identifiers an advertising network needs, read from the data asset
// "AdsConfig". They are build settings: the asset ships the network's public
// sample identifiers, and nothing here compiles an identifier in.
class AdsConfig {
public:
    std::string googleAppIdAndroid;
    std::string googleInterstitialUnitIdAndroid;
    std::string googleRewardUnitIdAndroid;
    std::string googleAppIdIOS;
    std::string googleInterstitialUnitIdIOS;
    std::string googleRewardUnitIdIOS;
    bool debug = false;
    std::vector<std::string> testDeviceIds;

    const std::string& GoogleAppId() const { return googleAppIdAndroid; }
    const std::string& GoogleInterstitialId() const { return googleInterstitialUnitIdAndroid; }
    const std::string& GoogleRewardId() const { return googleRewardUnitIdAndroid; }

    static std::shared_ptr<AdsConfig> LoadResource(const std::string& path);
    static void JsonFields(orrin::JsonFieldList<AdsConfig>& f) {
        f.Field("googleAppIdAndroid", &AdsConfig::googleAppIdAndroid)
            .Field("googleInterstitialUnitIdAndroid", &AdsConfig::googleInterstitialUnitIdAndroid)
            .Field("googleRewardUnitIdAndroid", &AdsConfig::googleRewardUnitIdAndroid)
            .Field("googleAppIdIOS", &AdsConfig::googleAppIdIOS)
            .Field("googleInterstitialUnitIdIOS", &AdsConfig::googleInterstitialUnitIdIOS)
            .Field("googleRewardUnitIdIOS", &AdsConfig::googleRewardUnitIdIOS)
            .Field("debug", &AdsConfig::debug)
            .Field("testDeviceIds", &AdsConfig::testDeviceIds);
    }
};
