#pragma once
#include <cstdint>

enum class GAAdAction : int32_t {
    Undefined = 0,
    Clicked = 1,
    Show = 2,
    FailedShow = 3,
    RewardReceived = 4,
    Request = 5,
    Loaded = 6,
};

// "Clicked", "Show", ...; "" for a number outside the list.
const char* GAAdActionName(GAAdAction action);
