#pragma once
#include <cstdint>

// Scenes by identifier; the scene loaded for an identifier is the scene of
// that name. Home, Result and Settings have no scene behind them yet.
enum class SceneID : int32_t {
    Main = 0,
    Gameplay = 1,
    Home = 2,
    Result = 3,
    RewardSkin = 4,
    RewardArena = 5,
    ChestRoom = 6,
    Settings = 7,
    Shop = 8,
};

// The scene name of an identifier ("Gameplay"); "" for a number outside the list.
const char* SceneIDName(SceneID id);
