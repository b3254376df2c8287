#pragma once
#include <cstdint>

enum class GAAdType : int32_t {
    Undefined = 0,
    Video = 1,
    RewardedVideo = 2,
    Playable = 3,
    Interstitial = 4,
    OfferWall = 5,
    Banner = 6,
};

// "Video", "RewardedVideo", ...; "" for a number outside the list.
const char* GAAdTypeName(GAAdType type);
