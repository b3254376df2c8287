#pragma once
#include <string>
#include <string_view>

#include "Core/Routine.h"
#include "Core/TypeRegistry.h"
#include "Manager/GAAdAction.h"
#include "Manager/GAAdType.h"
#include "Manager/Singleton.h"

// The game's custom analytics events. Each event is appended as one JSON line
// {"name", "parameters", "time"} to analytics.jsonl in the persistent data
// folder and written to the log.
class Analytics : public Singleton<Analytics> {
public:
    bool FirebaseInitialized = false;

    static constexpr const char* FILE_NAME = "analytics.jsonl";

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& param, const std::string& value);
    // "level_<n>_start" and so on, with the profile's level number.
    void LevelStart();
    void LevelComplete();
    void LevelFail();
    void LevelRevive();
    void LevelTimeout();
    // "<action>_<type>", for example "Show_RewardedVideo"; the network and placement are not sent.
    void AdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                 const std::string& adPlacement);

    void Init();
    void RequestConversion();

    const char* TypeName() const override { return "Analytics"; }
    static void Describe(orrin::TypeBuilder<Analytics>&) {}

private:
    void Send(const std::string& name, std::string_view param, std::string_view value, bool hasParam);
    void LevelEvent(const char* suffix);
    orrin::Routine ConversionRequest();
};
