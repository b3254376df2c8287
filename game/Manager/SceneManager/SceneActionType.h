/*
 * Names the operations a queued scene request can ask for.
 */
#pragma once
#include <cstdint>

enum class SceneActionType : int32_t {
    Open = 0,
    Close = 1,
    Reload = 2,
};
