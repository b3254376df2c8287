#pragma once
#include <cstdint>
#include <string>
#include <utility>

// Progress towards an achievement, posted on the event bus with
// OnTriggerAchievement: `amount` more of the achievement `id`.
struct AchievementEarned {
    std::string id;
    int32_t amount = 0;

    AchievementEarned() = default;
    AchievementEarned(std::string id, int32_t amount) : id(std::move(id)), amount(amount) {}
};
