/*
 * Turns an ad action into the text of its enumerator. Every listed value returns from the switch.
 */
#include "Manager/GAAdAction.h"

const char* GAAdActionName(GAAdAction action) {
    switch (action) {
        case GAAdAction::Undefined:
            return "Undefined";
        case GAAdAction::Clicked:
            return "Clicked";
        case GAAdAction::Show:
            return "Show";
        case GAAdAction::FailedShow:
            return "FailedShow";
        case GAAdAction::RewardReceived:
            return "RewardReceived";
        case GAAdAction::Request:
            return "Request";
        case GAAdAction::Loaded:
            return "Loaded";
    }
    // Reached only by a cast number outside the list, such as 7.
    return "";
}
