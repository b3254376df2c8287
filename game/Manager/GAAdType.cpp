/*
 * Turns an ad type into the text of its enumerator. Every listed value returns from the switch.
 */
#include "Manager/GAAdType.h"

const char* GAAdTypeName(GAAdType type) {
    switch (type) {
        case GAAdType::Undefined:
            return "Undefined";
        case GAAdType::Video:
            return "Video";
        case GAAdType::RewardedVideo:
            return "RewardedVideo";
        case GAAdType::Playable:
            return "Playable";
        case GAAdType::Interstitial:
            return "Interstitial";
        case GAAdType::OfferWall:
            return "OfferWall";
        case GAAdType::Banner:
            return "Banner";
    }
    // Only a cast number outside 0 to 6 gets here.
    return "";
}
