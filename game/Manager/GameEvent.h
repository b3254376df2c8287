#pragma once
#include <cstdint>

// The notifications of the event bus. The numbers are fixed: saved data and
// scene files never store them, but the screens and tools that log them do.
enum class GameEvent : int32_t {
    OnCoinChange = 0,
    OnGemChange = 1,
    OnLevelChange = 2,
    OnLevelWarmup = 3,
    OnLevelStart = 4,
    OnLevelEnd = 5,
    OnPreviewCoin = 6,
    OnInteractiveSkin = 7,
    OnTriggerAchievement = 8,
    OnMissionNotice = 9,
};
