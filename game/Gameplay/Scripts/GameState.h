/*
 * The phases of one level attempt, which the level controller switches between.
 */
#pragma once
#include <cstdint>

enum class GameState : int32_t { None = 0, WarmUp = 1, Play = 2, End = 3 };
